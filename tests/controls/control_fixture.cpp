// The form of the control tests, a window of the suite's recording fixture.
#include "control_fixture.h"

namespace controls_test {
namespace {

// Splits a WM_COMMAND's parameters in the order of Command's fields: the low word of wParam is the
// id, the high word is the notification code, and lParam is the control's handle.
Command commandOf(WPARAM wParam, LPARAM lParam) {
    return {LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)};
}

} // namespace

void ControlFixture::SetUp() {
    win32testing::reset();
    RecordingTest::SetUp();
    // The answer is installed before the form is created, so every message the form gets passes
    // through it. Returning nullopt leaves each message to its default handling. onCommand is
    // looked up on every command, so a test may set it after SetUp.
    log.answer = [this](HWND, UINT message, WPARAM wParam,
                        LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_COMMAND && onCommand) onCommand(commandOf(wParam, lParam));
        return std::nullopt;
    };
    form = topLevel(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE, 485, 125,
                    "Controls", 0, 0);
    ASSERT_NE(form, nullptr);
}

HWND ControlFixture::add(const char* controlClass, const char* text, DWORD style, int x, int y,
                         int width, int height, int id) {
    // WS_VISIBLE is always added, so every control the tests add is shown on the form.
    return control(form, controlClass, text, WS_VISIBLE | style, x, y, width, height, id);
}

std::vector<Command> ControlFixture::commands() const {
    std::vector<Command> result;
    for (const auto& [wParam, lParam] : log.commands())
        result.push_back(commandOf(wParam, lParam));
    return result;
}

// Each matching code adds the bool's value, one, to the count.
int ControlFixture::count(int code) const {
    int found = 0;
    for (const Command& command : commands())
        found += command.code == code;
    return found;
}

} // namespace controls_test
