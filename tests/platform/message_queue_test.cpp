// The queue: what comes out in which order, the quit rule, sent messages nesting on the
// caller's stack, and waiting that fails loudly instead of hanging.
#include "recording.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <stdexcept>

namespace {

UINT nextMessage() {
    MSG message;
    GetMessageA(&message, nullptr, 0, 0);
    return message.message;
}

TEST_F(LayerTest, QuitComesOnceNothingPostedIsLeft) {
    HWND window = createTopLevel(WS_OVERLAPPEDWINDOW);
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostQuitMessage(7);
    PostMessageA(window, WM_USER + 2, 0, 0);
    EXPECT_EQ(nextMessage(), WM_USER + 1U);
    EXPECT_EQ(nextMessage(), WM_USER + 2U);
    MSG message;
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7U);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "the quit flag was cleared";
}

TEST_F(LayerTest, PeekWithoutRemovingLeavesTheQuitFlag) {
    PostQuitMessage(2);
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(LayerTest, PaintIsMadeOnlyWhenNothingElseWaits) {
    HWND window = createTopLevel();
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(nextMessage(), static_cast<UINT>(WM_USER));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageA(&message); // default processing validates the window
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(win32testing::presentCount(window), 1) << "the painted frame reached the display";
}

TEST_F(LayerTest, ExposedWindowIsPresentedAgainWholeWithoutPainting) {
    HWND window = createTopLevel();
    int paints = 0;
    const auto countPaints = [&paints](const MSG& message) {
        paints += message.message == WM_PAINT;
    };
    win32testing::pump(nullptr, countPaints);
    ASSERT_EQ(win32testing::presentCount(window), 1);
    win32testing::expose(window);
    win32testing::pump(nullptr, countPaints);
    EXPECT_EQ(win32testing::presentCount(window), 2);
    EXPECT_EQ(paints, 1) << "the surface is shown again as it is";
}

TEST_F(LayerTest, AWindowShownAtAnotherScaleIsPaintedAnew) {
    HWND window = createTopLevel();
    int paints = 0;
    const auto countPaints = [&paints](const MSG& message) {
        paints += message.message == WM_PAINT;
    };
    win32testing::pump(nullptr, countPaints);
    const std::uint32_t background = win32testing::pixelAt(window, 5, 5);
    win32testing::moveToScale(window, 2);
    win32testing::pump(nullptr, countPaints);
    EXPECT_EQ(paints, 2) << "pixels painted at 1 are no picture at 2";
    EXPECT_EQ(win32testing::presentCount(window), 2);
    EXPECT_EQ(win32testing::pixelAt(window, 5, 5), background);
}

TEST_F(LayerTest, PostingRefusesPastTheQueueLimit) {
    int accepted = 0;
    while (PostMessageA(nullptr, WM_USER, 0, 0) && accepted < 20000)
        ++accepted;
    EXPECT_EQ(accepted, 10000);
}

int depthSeen = 0;
int depth = 0;
HWND inner = nullptr;

LRESULT CALLBACK nestingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        ++depth;
        depthSeen = std::max(depthSeen, depth);
        if (wParam > 0) SendMessageA(inner, WM_USER, wParam - 1, 0);
        --depth;
        return static_cast<LRESULT>(wParam) + 100;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(LayerTest, SentMessagesRunAtOnceNestedAndNeverQueue) {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = nestingProc;
    description.lpszClassName = "Nesting";
    ASSERT_NE(RegisterClassExA(&description), 0);
    HWND outer = CreateWindowExA(0, "Nesting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    inner = CreateWindowExA(0, "Nesting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    EXPECT_EQ(SendMessageA(outer, WM_USER, 3, 0), 103);
    EXPECT_EQ(depthSeen, 4);
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(LayerTest, WaitingWithNoInputLeftFailsInsteadOfHanging) {
    createTopLevel(WS_OVERLAPPEDWINDOW);
    MSG message;
    try {
        GetMessageA(&message, nullptr, 0, 0);
        FAIL() << "GetMessageA returned without input";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("input script has run out"), std::string::npos);
    }
}

TEST_F(LayerTest, ScriptedActionsRunWhenTheProgramWouldWait) {
    HWND window = createTopLevel(WS_OVERLAPPEDWINDOW);
    win32testing::then([&] { PostMessageA(window, WM_USER + 9, 0, 0); });
    EXPECT_EQ(nextMessage(), WM_USER + 9U);
}

TEST_F(LayerTest, CoInitializeAnswersOkOnceThenFalse) {
    // Other tests in this process may have called it first; the second call is always S_FALSE.
    CoInitialize(nullptr);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
}

} // namespace
