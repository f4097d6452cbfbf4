// The form as the headless display shows it at the moments the browser test looks at the
// canvas, the program driven by the same input: written as binary PPM files (RGB) into the
// folder given, for the test to compare with the canvas pixel for pixel.
//   start.ppm   the form as it opens
//   scored.ppm  "Zoë" and "Anna" typed, Tab to the heart, Space on it
//   pasted.ppm  then Shift+Tab twice (the first box, all selected), Ctrl+C, Tab, Ctrl+V (the
//               second box now "Zoë" too), the pointer to the heart and a click on it
#include "framework/app_window.h"

#include <cstdio>
#include <string>
#include <win32_testing.h>

namespace {

constexpr int heartX = 238;
constexpr int heartY = 33;

HWND mainWindow() {
    return windowRegistry.empty() ? nullptr : windowRegistry.front()->handle();
}

bool writePicture(const std::string& path) {
    const HWND window = mainWindow();
    const int width = win32testing::shownClientWidth(window);
    const int height = win32testing::shownClientHeight(window);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = win32testing::pixelAt(window, x, y);
            const unsigned char rgb[] = {static_cast<unsigned char>(pixel >> 16),
                                         static_cast<unsigned char>(pixel >> 8),
                                         static_cast<unsigned char>(pixel)};
            std::fwrite(rgb, 1, sizeof rgb, file);
        }
    return std::fclose(file) == 0;
}

void withKey(int modifier, int virtualKey, std::string codePageText = {}) {
    win32testing::keyDown(modifier);
    win32testing::keyDown(virtualKey, std::move(codePageText));
    win32testing::keyUp(virtualKey);
    win32testing::keyUp(modifier);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool written = true;
    const auto picture = [&](const char* name) {
        win32testing::then(
            [&written, path = folder + "/" + name] { written = writePicture(path) && written; });
    };
    win32testing::reset();
    // The page gives the canvas the focus as the window appears.
    win32testing::focusIn(nullptr);
    picture("start.ppm");
    win32testing::keyDown(VK_SHIFT);
    win32testing::keyDown('Z', "Z");
    win32testing::keyUp('Z');
    win32testing::keyUp(VK_SHIFT);
    win32testing::typeText("o\xEB");
    win32testing::pressKey(VK_TAB);
    win32testing::typeText("Anna");
    win32testing::pressKey(VK_TAB);
    win32testing::keyDown(VK_SPACE, " ");
    win32testing::keyUp(VK_SPACE);
    picture("scored.ppm");
    withKey(VK_SHIFT, VK_TAB);
    withKey(VK_SHIFT, VK_TAB);
    withKey(VK_CONTROL, 'C', "\x03");
    win32testing::pressKey(VK_TAB);
    withKey(VK_CONTROL, 'V', "\x16");
    win32testing::mouseMove(nullptr, heartX, heartY);
    win32testing::click(nullptr, heartX, heartY);
    picture("pasted.ppm");
    win32testing::keyDown(VK_ESCAPE);
    char noArguments[] = "";
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOWDEFAULT);
    if (!written) std::fprintf(stderr, "%s: could not write the pictures\n", argv[0]);
    return written ? exitCode : 1;
}
