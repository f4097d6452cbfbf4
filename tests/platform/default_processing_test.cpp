// Default processing: closing goes SC_CLOSE -> sent WM_CLOSE -> destruction, never through
// the queue; Alt+F4 becomes SC_CLOSE; the class brush fills the background.
#include "recording.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shellapi.h>

namespace {

bool queueIsEmpty() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (message.message != WM_PAINT) return false;
        DispatchMessageA(&message);
    }
    return true;
}

TEST_F(LayerTest, CloseCommandSendsCloseWhichDestroys) {
    HWND window = createTopLevel();
    recorded.clear();
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
    const auto messages = messagesTo(window);
    ASSERT_GE(messages.size(), 3U);
    EXPECT_EQ(messages[0], static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(messages[1], static_cast<UINT>(WM_CLOSE));
    EXPECT_TRUE(queueIsEmpty()) << "WM_CLOSE is sent, never posted";
}

TEST_F(LayerTest, AltF4InAChildClosesTheTopLevelWindow) {
    HWND window = createTopLevel();
    HWND child = createChild(window, 0, 0, 10, 10);
    SetFocus(child);
    win32testing::altKey(VK_F4);
    const MSG message = nextInput();
    EXPECT_EQ(message.message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(message.hwnd, child);
    DispatchMessageA(&message);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(LayerTest, WindowManagerCloseRequestArrivesAsCloseCommand) {
    HWND window = createTopLevel();
    win32testing::closeRequest(window);
    const MSG message = nextInput();
    EXPECT_EQ(message.message, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(message.wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
    DispatchMessageA(&message);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(LayerTest, BackgroundIsErasedWithTheClassBrush) {
    ASSERT_TRUE(UnregisterClassA("Recording", GetModuleHandleA(nullptr)));
    registerRecordingClass("Recording", reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HWND window = createTopLevel();
    UpdateWindow(window);
    win32testing::pump(); // the loop, once idle, puts the painted window on the display
    EXPECT_EQ(win32testing::pixelAt(window, 0, 0), 0xF0F0F0U);
    EXPECT_EQ(win32testing::pixelAt(window, 468, 85), 0xF0F0F0U);
}

TEST_F(LayerTest, DeletingATrayIconThatWasNeverAddedFailsHarmlessly) {
    HWND window = createTopLevel();
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = window;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &record));
    EXPECT_TRUE(IsWindow(window));
}

} // namespace
