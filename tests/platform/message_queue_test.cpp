// What only the layer's queue has: the display shown again without painting, the queue's
// limit, and waiting on the input script, which fails loudly instead of hanging. The order
// of what comes out, the quit rule and sent messages are the platform's: tests/conformance.
#include "layer_test.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

UINT nextMessage() {
    MSG message;
    GetMessageA(&message, nullptr, 0, 0);
    return message.message;
}

TEST_F(LayerTest, ExposedWindowIsPresentedAgainWholeWithoutPainting) {
    HWND window = createTopLevel();
    int paints = 0;
    const auto countPaints = [&paints](const MSG& message) {
        paints += message.message == WM_PAINT;
    };
    win32testing::pump(nullptr, countPaints);
    ASSERT_EQ(win32testing::presentCount(window), 1) << "the painted frame reached the display";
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

} // namespace
