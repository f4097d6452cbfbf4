// The logging window class, the fixture's clean-up and the Wine check: Wine's ntdll exports
// wine_get_version, which no version of the platform has.
#include "conformance_support.h"

#include <commctrl.h>
#include <ostream>

namespace conformance {

Conformance* Conformance::current = nullptr;

std::ostream& operator<<(std::ostream& out, const Delivery& delivery) {
    return out << "{" << delivery.window << ", 0x" << std::hex << delivery.message << std::dec
               << "}";
}

bool runningUnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void Conformance::SetUp() {
    InitCommonControls();
    current = this;
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.style = CS_DBLCLKS;
    description.lpfnWndProc = loggingProc;
    description.hInstance = instance();
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    description.lpszClassName = className;
    ASSERT_NE(RegisterClassExA(&description), 0);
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
    current = nullptr;
}

void ControlTest::SetUp() {
    Conformance::SetUp();
    form = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(form, nullptr);
    pump();
    log.clear();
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

Messages Conformance::messagesTo(HWND window, const Messages& kept) const {
    Messages numbers;
    for (const Logged& entry : log)
        if (entry.window == window &&
            std::find(kept.begin(), kept.end(), entry.message) != kept.end())
            numbers.push_back(entry.message);
    return numbers;
}

std::vector<Delivery> Conformance::deliveries(const Messages& kept) const {
    std::vector<Delivery> result;
    for (const Logged& entry : log)
        if (std::find(kept.begin(), kept.end(), entry.message) != kept.end())
            result.push_back({entry.window, entry.message});
    return result;
}

std::vector<std::pair<WPARAM, LPARAM>> Conformance::commands() const {
    std::vector<std::pair<WPARAM, LPARAM>> result;
    for (const Logged& entry : log)
        if (entry.message == WM_COMMAND) result.emplace_back(entry.wParam, entry.lParam);
    return result;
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

LRESULT CALLBACK Conformance::loggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Conformance* test = current;
    if (!test) return DefWindowProcA(window, message, wParam, lParam);
    const std::size_t index = test->log.size();
    test->log.push_back({window, message, wParam, lParam, 0});
    std::optional<LRESULT> given;
    if (test->answer) given = test->answer(window, message, wParam, lParam);
    const LRESULT result = given ? *given : DefWindowProcA(window, message, wParam, lParam);
    if (current == test && index < test->log.size()) test->log[index].answer = result;
    return result;
}

} // namespace conformance
