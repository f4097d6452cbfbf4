// The recording form window of the control tests.
#include "control_fixture.h"

namespace controls_test {

ControlFixture* ControlFixture::current = nullptr;

LRESULT CALLBACK ControlFixture::formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (current && message == WM_COMMAND) {
        const Command command{LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)};
        current->commands.push_back(command);
        if (current->onCommand) current->onCommand(command);
        return 0;
    }
    if (current && message == WM_LBUTTONDOWN) ++current->formMouseDowns;
    return DefWindowProcA(window, message, wParam, lParam);
}

void ControlFixture::SetUp() {
    win32testing::reset();
    current = this;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = formProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = "ControlTestForm";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    form = CreateWindowExA(0, "ControlTestForm", "Controls",
                           WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE, 0,
                           0, 485, 125, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(form, nullptr);
}

void ControlFixture::TearDown() {
    if (IsWindow(form)) DestroyWindow(form);
    current = nullptr;
}

HWND ControlFixture::add(const char* className, const char* text, DWORD style, int x, int y,
                         int width, int height, int id) {
    return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                           form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                           nullptr);
}

std::string ControlFixture::text(HWND window) const {
    char buffer[512] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

std::pair<DWORD, DWORD> ControlFixture::selection(HWND edit) const {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

int ControlFixture::count(int code) const {
    int found = 0;
    for (const Command& command : commands)
        found += command.code == code;
    return found;
}

} // namespace controls_test
