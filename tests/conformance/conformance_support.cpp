// The fixture's logging class and clean-up, and the Wine check: Wine's ntdll exports
// wine_get_version, which no version of the platform has.
#include "conformance_support.h"

#include <commctrl.h>

namespace conformance {

bool runningUnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void Conformance::SetUp() {
    InitCommonControls();
    ASSERT_NE(testsupport::MessageLog::registerClass(className,
                                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
              0);
    pump();
    log.clear();
}

void Conformance::TearDown() {
    for (HWND window : created)
        if (IsWindow(window)) DestroyWindow(window);
    pump();
    // A quit request a test left behind must not end the next test's loop.
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    EXPECT_TRUE(UnregisterClassA(className, instance()));
}

void ControlTest::SetUp() {
    Conformance::SetUp();
    form = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(form, nullptr);
    pump();
    log.clear();
}

std::vector<WORD> ControlTest::notifications() const {
    std::vector<WORD> codes;
    for (const auto& [wParam, lParam] : log.commands())
        codes.push_back(HIWORD(wParam));
    return codes;
}

HWND Conformance::topLevel(DWORD style, int width, int height, const char* title) {
    const HWND window = CreateWindowExA(0, className, title, style, 40, 40, width, height, nullptr,
                                        nullptr, instance(), nullptr);
    if (window) created.push_back(window);
    return window;
}

HWND Conformance::child(HWND parent, DWORD style, int x, int y, int width, int height, int id) {
    return control(parent, className, "", WS_CHILD | style, x, y, width, height, id);
}

HWND Conformance::control(HWND parent, const char* controlClass, const char* text, DWORD style,
                          int x, int y, int width, int height, int id) {
    return CreateWindowExA(0, controlClass, text, WS_CHILD | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance(), nullptr);
}

void Conformance::pump() {
    MSG message;
    // Bounded: a window that never validates itself must not hang the suite.
    for (int round = 0; round < 1000; ++round) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return;
        if (message.message == WM_QUIT) {
            // Put back for the test to find: pumping is not retrieving the quit request.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace conformance
