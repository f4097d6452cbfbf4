// The form of the control tests, a window of the suite's recording class.
#include "control_fixture.h"

namespace controls_test {
namespace {

Command commandOf(WPARAM wParam, LPARAM lParam) {
    return {LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)};
}

} // namespace

void ControlFixture::SetUp() {
    win32testing::reset();
    ASSERT_NE(testsupport::MessageLog::registerClass("ControlTestForm",
                                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
              0);
    log.answer = [this](HWND, UINT message, WPARAM wParam,
                        LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_COMMAND && onCommand) onCommand(commandOf(wParam, lParam));
        return std::nullopt;
    };
    form = CreateWindowExA(0, "ControlTestForm", "Controls",
                           WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE, 0,
                           0, 485, 125, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(form, nullptr);
}

void ControlFixture::TearDown() {
    if (IsWindow(form)) DestroyWindow(form);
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

std::vector<Command> ControlFixture::commands() const {
    std::vector<Command> result;
    for (const auto& [wParam, lParam] : log.commands())
        result.push_back(commandOf(wParam, lParam));
    return result;
}

int ControlFixture::count(int code) const {
    int found = 0;
    for (const Command& command : commands())
        found += command.code == code;
    return found;
}

} // namespace controls_test
