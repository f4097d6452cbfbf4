// What the display shows and asks: the class brush's colour, only what was invalidated and
// presented, a resized window whole, and the window manager's close request. What default
// processing answers (SC_CLOSE, WM_CLOSE, Alt+F4, WM_ERASEBKGND) is the platform's:
// tests/conformance.
#include "layer_test.h"

#include <gtest/gtest.h>

namespace {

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
    testsupport::MessageLog::registerClass(className, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HWND window = createTopLevel();
    UpdateWindow(window);
    win32testing::pump(); // the loop, once idle, puts the painted window on the display
    EXPECT_EQ(win32testing::pixelAt(window, 0, 0), 0xF0F0F0U);
    EXPECT_EQ(win32testing::pixelAt(window, 468, 85), 0xF0F0F0U);
}

// The display shows what the layer presented, not what the window has painted: a part
// painted but not yet presented, or painted outside what was invalidated, keeps its old
// pixels there. A fault in the damage that goes with a present shows here.
int paintColorIndex = COLOR_WINDOW;

LRESULT CALLBACK fillingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    const HDC deviceContext = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(deviceContext, &client, reinterpret_cast<HBRUSH>(paintColorIndex + 1));
    EndPaint(window, &paint);
    return 0;
}

// A 200 x 100 top-level window that fills its client area with paintColorIndex's colour.
HWND createFillingWindow() {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = fillingProc;
    description.hInstance = GetModuleHandleA(nullptr);
    description.lpszClassName = "Filling";
    RegisterClassExA(&description);
    return CreateWindowExA(0, "Filling", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

TEST_F(LayerTest, TheDisplayShowsOnlyWhatWasInvalidatedAndPresented) {
    paintColorIndex = COLOR_WINDOW;
    HWND window = createFillingWindow();
    win32testing::pump();
    const std::uint32_t white = 0xFFFFFF;
    const std::uint32_t highlight = 0x0078D7;
    ASSERT_EQ(win32testing::pixelAt(window, 15, 15), white);

    // The window paints all of itself in the new colour, but only a small square was invalid.
    paintColorIndex = COLOR_HIGHLIGHT;
    const RECT square{10, 10, 20, 20};
    InvalidateRect(window, &square, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(win32testing::pixelAt(window, 15, 15), white) << "painted, not yet presented";
    win32testing::pump();
    EXPECT_EQ(win32testing::pixelAt(window, 10, 10), highlight);
    EXPECT_EQ(win32testing::pixelAt(window, 19, 19), highlight);
    EXPECT_EQ(win32testing::pixelAt(window, 20, 15), white) << "outside the invalid square";
    EXPECT_EQ(win32testing::pixelAt(window, 15, 9), white);
    EXPECT_EQ(win32testing::pixelAt(window, 100, 50), white);
    paintColorIndex = COLOR_WINDOW;
}

// A window the display resizes paints its new area, and the display's picture grows with it.
TEST_F(LayerTest, TheDisplayShowsAResizedWindowWhole) {
    paintColorIndex = COLOR_HIGHLIGHT;
    HWND window = createFillingWindow();
    win32testing::resize(window, 300, 150);
    win32testing::pump();
    EXPECT_EQ(win32testing::pixelAt(window, 0, 0), 0x0078D7U);
    EXPECT_EQ(win32testing::pixelAt(window, 299, 149), 0x0078D7U);
    EXPECT_EQ(win32testing::pixelAt(window, 300, 149), 0U) << "outside the window";
    paintColorIndex = COLOR_WINDOW;
}

} // namespace
