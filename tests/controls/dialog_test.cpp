// IsDialogMessageA on a form that is not a dialog: Tab order with wrap-around, Shift+Tab,
// Enter and Escape as commands, and what it answers for messages it takes or leaves.
#include "control_fixture.h"

#include <commctrl.h>
#include <vector>

namespace controls_test {
namespace {

using namespace win32testing;

// The input form, plus a hidden and a disabled tab stop that Tab must pass over.
class Dialog : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        const DWORD editStyle = WS_BORDER | WS_TABSTOP | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
        add("Button", "Your Name", BS_GROUPBOX, 7, 5, 200, 50);
        first = add("Edit", "Alice", editStyle, 16, 24, 180, 20);
        add("Button", "Partner's name", BS_GROUPBOX, 267, 5, 200, 50);
        second = add("Edit", "Bob", editStyle, 277, 24, 180, 20);
        button = add("Button", "", WS_TABSTOP, 217, 12, 42, 42, 1000);
        const HWND hidden = add("Button", "", WS_TABSTOP, 0, 0, 5, 5, 1001);
        ShowWindow(hidden, SW_HIDE);
        add("Button", "", WS_TABSTOP | WS_DISABLED, 0, 0, 5, 5, 1002);
        add(PROGRESS_CLASSA, nullptr, 0, 7, 65, 461, 20);
        SetFocus(first);
    }
    HWND first = nullptr;
    HWND second = nullptr;
    HWND button = nullptr;
};

void shiftTab() {
    keyDown(VK_SHIFT);
    pressKey(VK_TAB);
    keyUp(VK_SHIFT);
}

TEST_F(Dialog, TabAndShiftTabMoveAmongTabStopsAndWrapAround) {
    struct Step {
        const char* name;
        std::function<void()> keys;
        std::function<HWND()> focus;
    };
    const std::vector<Step> steps = {
        {"Tab", [] { pressKey(VK_TAB); }, [this] { return second; }},
        {"Tab", [] { pressKey(VK_TAB); }, [this] { return button; }},
        {"Tab wraps", [] { pressKey(VK_TAB); }, [this] { return first; }},
        {"Shift+Tab wraps back", shiftTab, [this] { return button; }},
        {"Shift+Tab", shiftTab, [this] { return second; }},
        {"Shift+Tab", shiftTab, [this] { return first; }},
    };
    for (const Step& step : steps) {
        step.keys();
        pump();
        EXPECT_EQ(GetFocus(), step.focus()) << step.name;
    }
    EXPECT_EQ(text(first), "Alice") << "no tab character reached a box";
    EXPECT_EQ(text(second), "Bob");
}

TEST_F(Dialog, TabIntoAnEditBoxSelectsItsText) {
    pressKey(VK_TAB);
    pump();
    EXPECT_EQ(selection(second), std::make_pair(DWORD{0}, DWORD{3}));
    typeText("Zo\xEB");
    pump();
    EXPECT_EQ(text(second), "Zo\xEB");
}

TEST_F(Dialog, EnterAndEscapeBecomeCommands) {
    struct Case {
        const char* name;
        std::function<HWND()> focus;
        int key;
        Command command;
    };
    const std::vector<Case> cases = {
        {"Enter in a box is IDOK",
         [this] { return first; },
         VK_RETURN,
         {IDOK, BN_CLICKED, nullptr}},
        {"Enter on the button is IDOK too: an ordinary window names no default button",
         [this] { return button; },
         VK_RETURN,
         {IDOK, BN_CLICKED, nullptr}},
        {"Escape is IDCANCEL",
         [this] { return first; },
         VK_ESCAPE,
         {IDCANCEL, BN_CLICKED, nullptr}},
        {"Escape on the button too",
         [this] { return button; },
         VK_ESCAPE,
         {IDCANCEL, BN_CLICKED, nullptr}},
    };
    for (const Case& row : cases) {
        commands.clear();
        SetFocus(row.focus());
        commands.clear();
        pressKey(row.key);
        pump();
        ASSERT_EQ(commands.size(), 1u) << row.name;
        EXPECT_EQ(commands[0], row.command) << row.name;
    }
    EXPECT_EQ(text(first), "Alice") << "Enter typed nothing";
}

TEST_F(Dialog, AnswersForItsOwnWindowsOnlyAndDispatchesThemItself) {
    SetWindowTextA(first, "");
    SetFocus(first);
    // The usual loop: a message it took must not be dispatched again.
    typeText("ab");
    pump();
    EXPECT_EQ(text(first), "ab");

    const HWND stranger =
        CreateWindowExA(0, "Edit", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    MSG message{stranger, WM_CHAR, 'x', 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(form, &message));
    EXPECT_EQ(text(stranger), "") << "left for the caller";
    message.hwnd = nullptr;
    EXPECT_FALSE(IsDialogMessageA(form, &message)) << "thread messages are not its own";
    message.hwnd = first;
    EXPECT_TRUE(IsDialogMessageA(form, &message));
    EXPECT_EQ(text(first), "abx");
    EXPECT_FALSE(IsDialogMessageA(form, nullptr));
    DestroyWindow(stranger);
    EXPECT_FALSE(IsDialogMessageA(stranger, &message)) << "a stale dialog handle";
}

TEST_F(Dialog, ADialogWithoutTabStopsKeepsTheFocus) {
    DestroyWindow(first);
    DestroyWindow(second);
    DestroyWindow(button);
    SetFocus(form);
    pressKey(VK_TAB);
    shiftTab();
    pump();
    EXPECT_EQ(GetFocus(), form);
}

} // namespace
} // namespace controls_test
