// IsDialogMessageA on a top-level window that is not a dialog, with the form's controls: Tab
// and Shift+Tab, the arrow keys with and without WS_GROUP, Enter and Escape, and its answers.
// The key messages are built here; Shift is set in the thread's keyboard state, which is what
// GetKeyState reads while a message is being handled.
#include "conformance_support.h"

#include <commctrl.h>

namespace conformance {
namespace {

constexpr DWORD editStyle = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
constexpr DWORD buttonStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

void setShift(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    keys[VK_LSHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

class DialogKeys : public Conformance {
protected:
    // The input form as the program builds it.
    void SetUp() override {
        Conformance::SetUp();
        form = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 485, 125, "Velmora");
        firstFrame = control(form, "Button", "Your Name", WS_VISIBLE | BS_GROUPBOX, 7, 5, 200, 50);
        first = control(form, "Edit", "Alice", editStyle, 16, 24, 180, 20);
        secondFrame =
            control(form, "Button", "Partner's name", WS_VISIBLE | BS_GROUPBOX, 267, 5, 200, 50);
        second = control(form, "Edit", "Bob", editStyle, 277, 24, 180, 20);
        button = control(form, "Button", "", buttonStyle, 217, 12, 42, 42, 1000);
        SetWindowLongA(button, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_ICON);
        bar = control(form, PROGRESS_CLASSA, nullptr, WS_VISIBLE, 7, 65, 461, 20);
        ASSERT_NE(bar, nullptr);
        SetFocus(first);
        pump();
        log.clear();
    }
    void TearDown() override {
        setShift(false);
        Conformance::TearDown();
    }
    // A key press as the message loop would retrieve it for the focused window.
    BOOL press(int key, bool shift = false) {
        setShift(shift);
        MSG message{GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(key), 1, 0, {}};
        const BOOL taken = IsDialogMessageA(form, &message);
        setShift(false);
        return taken;
    }
    HWND form = nullptr;
    HWND firstFrame = nullptr;
    HWND first = nullptr;
    HWND secondFrame = nullptr;
    HWND second = nullptr;
    HWND button = nullptr;
    HWND bar = nullptr;
};

TEST_F(DialogKeys, TabGoesBoxBoxButtonAndRoundAgain) {
    for (HWND expected : {second, button, first, second}) {
        EXPECT_TRUE(press(VK_TAB));
        EXPECT_EQ(GetFocus(), expected);
    }
}

TEST_F(DialogKeys, ShiftTabGoesTheOtherWay) {
    for (HWND expected : {button, second, first, button}) {
        EXPECT_TRUE(press(VK_TAB, true));
        EXPECT_EQ(GetFocus(), expected);
    }
}

TEST_F(DialogKeys, TabPassesOverHiddenAndDisabledTabStops) {
    const HWND hidden = control(form, "Button", "", buttonStyle & ~WS_VISIBLE, 0, 0, 5, 5, 1001);
    const HWND disabled = control(form, "Button", "", buttonStyle | WS_DISABLED, 0, 0, 5, 5, 1002);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(disabled, nullptr);
    SetFocus(button);
    EXPECT_TRUE(press(VK_TAB));
    EXPECT_EQ(GetFocus(), first);
}

TEST_F(DialogKeys, TabIntoABoxSelectsAllItsText) {
    SendMessageA(second, EM_SETSEL, 1, 1);
    press(VK_TAB);
    ASSERT_EQ(GetFocus(), second);
    EXPECT_EQ(selection(second), std::make_pair(DWORD{0}, DWORD{3}));
    EXPECT_EQ(GetWindowTextLengthA(second), 3) << "no tab character was typed";
}

TEST_F(DialogKeys, ArrowsInABoxMoveTheCaretNotTheFocus) {
    SendMessageA(first, EM_SETSEL, 5, 5);
    EXPECT_TRUE(press(VK_LEFT));
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(selection(first), std::make_pair(DWORD{4}, DWORD{4}));
    EXPECT_TRUE(press(VK_DOWN));
    EXPECT_EQ(GetFocus(), first);
}

// On a window that is not a dialog the arrow keys do not move the focus themselves: they ask
// the window to, with WM_NEXTDLGCTL naming the next (Right, Down) or previous (Left, Up)
// control of the group, which only a dialog's default processing acts on.
class ArrowKeys : public DialogKeys {
protected:
    // The controls WM_NEXTDLGCTL named, in order.
    std::vector<HWND> named() const {
        std::vector<HWND> controls;
        for (const Logged& entry : log) {
            if (entry.window != form || entry.message != WM_NEXTDLGCTL) continue;
            EXPECT_EQ(LOWORD(entry.lParam), TRUE) << "wParam is a window";
            controls.push_back(reinterpret_cast<HWND>(entry.wParam));
        }
        return controls;
    }
    std::vector<std::pair<WPARAM, LPARAM>> clicks() const {
        std::vector<std::pair<WPARAM, LPARAM>> result;
        for (const auto& command : log.commands())
            if (HIWORD(command.first) == BN_CLICKED) result.push_back(command);
        return result;
    }
};

// Without any WS_GROUP the whole form is one group, in creation order, round at either end;
// a control that takes no focus (the bar, a group box) is named like any other.
TEST_F(ArrowKeys, OnTheFormTheyNameTheNeighboursAndTheFocusStays) {
    struct Step {
        int key;
        HWND* from;
        HWND* named;
    };
    const Step steps[] = {
        {VK_RIGHT, &button, &bar}, {VK_DOWN, &button, &bar},      {VK_LEFT, &button, &second},
        {VK_UP, &button, &second}, {VK_RIGHT, &bar, &firstFrame}, {VK_LEFT, &bar, &button},
    };
    for (const Step& step : steps) {
        SetFocus(*step.from);
        log.clear();
        EXPECT_TRUE(press(step.key));
        EXPECT_EQ(named(), std::vector<HWND>{*step.named}) << "key " << step.key;
        EXPECT_EQ(GetFocus(), *step.from) << "key " << step.key;
    }
    EXPECT_TRUE(clicks().empty());
}

TEST_F(ArrowKeys, TheyStayInsideAGroupAndWrapRoundIt) {
    const HWND a = control(form, "Button", "A", buttonStyle | WS_GROUP, 0, 90, 20, 20, 2001);
    const HWND b = control(form, "Button", "B", buttonStyle, 30, 90, 20, 20, 2002);
    const HWND c = control(form, "Button", "C", buttonStyle, 60, 90, 20, 20, 2003);
    const HWND d = control(form, "Button", "D", buttonStyle | WS_GROUP, 90, 90, 20, 20, 2004);
    ASSERT_NE(d, nullptr);
    struct Step {
        int key;
        HWND from;
        HWND to;
    };
    const Step steps[] = {
        {VK_RIGHT, a, b}, {VK_DOWN, b, c}, {VK_RIGHT, c, a}, {VK_LEFT, a, c}, {VK_UP, b, a},
    };
    for (const Step& step : steps) {
        SetFocus(step.from);
        log.clear();
        EXPECT_TRUE(press(step.key));
        EXPECT_EQ(named(), std::vector<HWND>{step.to}) << "key " << step.key;
        EXPECT_EQ(GetFocus(), step.from) << "key " << step.key;
    }
    EXPECT_TRUE(clicks().empty()) << "naming push buttons clicks none of them";
}

TEST_F(DialogKeys, EnterInABoxIsIdOkWithoutAControl) {
    EXPECT_TRUE(press(VK_RETURN));
    EXPECT_EQ(log.commands(),
              (std::vector<std::pair<WPARAM, LPARAM>>{{MAKEWPARAM(IDOK, BN_CLICKED), 0}}));
    EXPECT_EQ(GetWindowTextLengthA(first), 5) << "nothing typed";
}

// A push button given the focus by SetFocus stays an ordinary one; the window answers
// DM_GETDEFID with 0, so Enter is IDOK.
TEST_F(DialogKeys, EnterOnTheButtonIsStillIdOk) {
    SetFocus(button);
    log.clear();
    EXPECT_TRUE(press(VK_RETURN));
    EXPECT_EQ(log.messagesTo(form, {DM_GETDEFID, WM_COMMAND}), (Messages{DM_GETDEFID, WM_COMMAND}));
    EXPECT_EQ(log.commands(),
              (std::vector<std::pair<WPARAM, LPARAM>>{{MAKEWPARAM(IDOK, BN_CLICKED), 0}}));
}

// Tab onto a push button makes it the default one (its style says so), and Enter then clicks
// it; Tab away to a box makes it an ordinary push button again.
TEST_F(DialogKeys, TabOntoTheButtonMakesItTheDefaultForEnter) {
    SetFocus(second);
    press(VK_TAB);
    ASSERT_EQ(GetFocus(), button);
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_NE(GetWindowLongA(button, GWL_STYLE) & BS_ICON, 0) << "still an icon button";
    EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), DLGC_DEFPUSHBUTTON | DLGC_BUTTON);
    log.clear();
    EXPECT_TRUE(press(VK_RETURN));
    EXPECT_EQ(log.commands(),
              (std::vector<std::pair<WPARAM, LPARAM>>{
                  {MAKEWPARAM(1000, BN_CLICKED), reinterpret_cast<LPARAM>(button)}}));
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

// Moving on to another button hands the default on; a box takes it from whichever has it.
TEST_F(DialogKeys, TheDefaultFollowsTabFromButtonToButton) {
    const HWND other = control(form, "Button", "", buttonStyle, 0, 90, 20, 20, 1001);
    SetFocus(second);
    press(VK_TAB);
    press(VK_TAB);
    ASSERT_EQ(GetFocus(), other);
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLongA(other, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    SetFocus(button);
    EXPECT_EQ(GetWindowLongA(other, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON)
        << "SetFocus alone changes no style";
    press(VK_TAB, true);
    ASSERT_EQ(GetFocus(), second);
    EXPECT_EQ(GetWindowLongA(other, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

TEST_F(DialogKeys, EnterGoesToTheDefaultButtonTheWindowNames) {
    log.answer = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == DM_GETDEFID) return MAKELONG(1000, DC_HASDEFID);
        return std::nullopt;
    };
    EXPECT_TRUE(press(VK_RETURN));
    EXPECT_EQ(log.commands(),
              (std::vector<std::pair<WPARAM, LPARAM>>{
                  {MAKEWPARAM(1000, BN_CLICKED), reinterpret_cast<LPARAM>(button)}}));
}

TEST_F(DialogKeys, EscapeIsIdCancelWherever) {
    for (HWND focus : {first, button}) {
        SetFocus(focus);
        log.clear();
        EXPECT_TRUE(press(VK_ESCAPE));
        EXPECT_EQ(log.commands(),
                  (std::vector<std::pair<WPARAM, LPARAM>>{{MAKEWPARAM(IDCANCEL, BN_CLICKED), 0}}));
    }
}

TEST_F(DialogKeys, OtherMessagesOfItsWindowsAreDispatchedAndAnswered) {
    SendMessageA(first, EM_SETSEL, 5, 5);
    MSG message{first, WM_CHAR, 'x', 1, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(form, &message));
    EXPECT_EQ(GetWindowTextLengthA(first), 6) << "dispatched to the box";
}

TEST_F(DialogKeys, MessagesForOtherWindowsAreLeftAlone) {
    const HWND stranger = topLevel(WS_OVERLAPPEDWINDOW);
    const HWND strangerBox = control(stranger, "Edit", "", editStyle, 0, 0, 50, 20);
    MSG message{strangerBox, WM_CHAR, 'x', 1, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(form, &message));
    EXPECT_EQ(GetWindowTextLengthA(strangerBox), 0) << "left for the caller";
    message = MSG{stranger, WM_KEYDOWN, VK_TAB, 1, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(form, &message));
    EXPECT_EQ(GetFocus(), first);
    message = MSG{nullptr, WM_CHAR, 'x', 1, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(form, &message)) << "a thread message is no window's";
    EXPECT_EQ(GetWindowTextLengthA(first), 5);
}

TEST_F(DialogKeys, WithoutATabStopTabLeavesTheFocusWhereItIs) {
    for (HWND stop : {first, second, button})
        DestroyWindow(stop);
    SetFocus(form);
    press(VK_TAB);
    press(VK_TAB, true);
    EXPECT_EQ(GetFocus(), form);
}

} // namespace
} // namespace conformance
