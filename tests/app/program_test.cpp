// The whole program on the headless display: how it starts and every way it ends.
#include "program_fixture.h"
#include "runtime/termination.h"

namespace {

TEST_F(ProgramTest, StartsWithItsTitledWindowAndEscapeEndsItWithZero) {
    HWND shown = nullptr;
    win32testing::then([&] {
        shown = mainWindow();
        EXPECT_TRUE(win32testing::isShown(shown));
        EXPECT_EQ(win32testing::shownTitle(shown), "Velmora 2 - Quillbrook Development");
        RECT outer;
        GetWindowRect(shown, &outer);
        EXPECT_EQ(outer.right - outer.left, 485);
        EXPECT_EQ(outer.bottom - outer.top, 125);
        EXPECT_EQ(win32testing::shownClientWidth(shown), 469);
        EXPECT_EQ(win32testing::shownClientHeight(shown), 86);
        // The module's own large and small icons, not the stock application icon.
        EXPECT_EQ(win32testing::shownIconWidth(shown, false), 48);
        EXPECT_EQ(win32testing::shownIconWidth(shown, true), 16);
    });
    win32testing::keyDown(VK_ESCAPE);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(IsWindow(shown)) << "Escape ends the loop; the window goes with the process";
}

// The key's release has arrived before its key-down message is retrieved: one press is enough.
TEST_F(ProgramTest, AnEscapeTapAsTheFirstKeyEndsItWithZero) {
    win32testing::keyTap(VK_ESCAPE);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(win32testing::stepsLeft(), 0u);
}

TEST_F(ProgramTest, TheWindowManagersCloseRequestEndsItWithZero) {
    HWND shown = nullptr;
    win32testing::then([&] {
        shown = mainWindow();
        win32testing::closeRequest(shown);
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_FALSE(IsWindow(shown));
    EXPECT_TRUE(windowRegistry.empty());
}

TEST_F(ProgramTest, AltF4EndsItWithZero) {
    win32testing::altKey(VK_F4);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(windowRegistry.empty());
}

TEST_F(ProgramTest, AQuitMessageWithAnotherCodeStillEndsWithZero) {
    win32testing::then([] { PostQuitMessage(9); });
    EXPECT_EQ(runProgram(), 0);
}

using ProgramDeathTest = ProgramTest;

TEST_F(ProgramDeathTest, AFailedClassRegistrationEndsTheProcessWithCodeThree) {
    EXPECT_EXIT(
        {
            win32testing::reset();
            platform::installAbnormalTermination();
            WNDCLASSEXA taken{};
            taken.cbSize = sizeof taken;
            taken.lpfnWndProc = DefWindowProcA;
            taken.lpszClassName = "Classname";
            RegisterClassExA(&taken);
            // As in the real program, nothing on the way catches the exception.
            []() noexcept { runProgram(); }();
        },
        ::testing::ExitedWithCode(3), "abnormal program termination");
}

} // namespace
