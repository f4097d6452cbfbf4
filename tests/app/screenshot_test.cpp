// The form as it looks after typing two names and clicking the heart, rendered headless and
// checked by pixel properties: box borders on their rectangles, the heart on the button, the
// bar filled to exactly its share. The picture is written as a PNG file into a folder of the
// test's own, which it removes.
#include "program_fixture.h"

#include <temporary_folder.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string firstBytes(const std::filesystem::path& file, std::size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

constexpr std::uint32_t background = 0xF0F0F0;

int red(std::uint32_t pixel) {
    return static_cast<int>(pixel >> 16 & 0xFF);
}
int green(std::uint32_t pixel) {
    return static_cast<int>(pixel >> 8 & 0xFF);
}
int blue(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}
bool isGreen(std::uint32_t pixel) {
    return green(pixel) > red(pixel) + 40 && green(pixel) > blue(pixel) + 40;
}
bool isRed(std::uint32_t pixel) {
    return red(pixel) > green(pixel) + 60;
}

TEST_F(ProgramTest, ScreenshotAfterScoringShowsTheFormWhereItBelongs) {
    const testsupport::TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const auto picture = folder.path() / "velmora-form.png";
    std::uint32_t at[500][90]{};
    win32testing::typeText("Alice");
    win32testing::pressKey(VK_TAB);
    win32testing::typeText("Bob");
    win32testing::click(nullptr, 238, 33);
    win32testing::then([&] {
        const HWND window = mainWindow();
        for (int x = 0; x < 469; ++x)
            for (int y = 0; y < 86; ++y)
                at[x][y] = win32testing::pixelAt(window, x, y);
        EXPECT_TRUE(win32testing::writePng(window, picture.string()));
    });
    win32testing::keyDown(VK_ESCAPE);
    ASSERT_EQ(runProgram(), 0);
    EXPECT_EQ(firstBytes(picture, 8), "\x89PNG\r\n\x1a\n") << "a PNG file";

    // Each edit box's 1-pixel border lies on its rectangle and nothing of it outside.
    for (const auto& [left, right] : {std::pair{16, 196}, std::pair{277, 457}}) {
        EXPECT_NE(at[left][34], background) << "left border of the box at " << left;
        EXPECT_NE(at[right - 1][34], background) << "right border of the box at " << left;
        EXPECT_EQ(at[left + 2][26], 0xFFFFFFu) << "white field inside the box at " << left;
        EXPECT_EQ(at[left - 1][34], background) << "outside the box at " << left;
        EXPECT_EQ(at[right][34], background) << "outside the box at " << left;
    }
    EXPECT_NE(at[100][24], background) << "top border of the first box";
    EXPECT_NE(at[100][43], background) << "bottom border of the first box";
    EXPECT_EQ(at[100][45], background) << "below the first box";

    // The group frames lie on their rectangles.
    for (const int left : {7, 267}) {
        EXPECT_NE(at[left][40], background) << "left edge of the frame at " << left;
        EXPECT_EQ(at[left - 2][40], background) << "outside the frame at " << left;
    }

    EXPECT_TRUE(isRed(at[238][33])) << "the heart is on the button";
    EXPECT_FALSE(isRed(at[205][33])) << "and nowhere outside it";

    // Score 1 of 100: the fill covers exactly 1% of the bar's 459-pixel inner width, 4 pixels.
    int filled = 0;
    for (int x = 0; x < 469; ++x)
        filled += isGreen(at[x][75]);
    EXPECT_EQ(filled, 459 * 1 / 100);
    EXPECT_TRUE(isGreen(at[8][75]));
}

} // namespace
