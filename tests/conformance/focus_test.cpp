// Where the keyboard focus goes when the window holding it goes away: destroyed, hidden or
// disabled; and the WM_CANCELMODE a window gets when it is disabled.
#include "conformance_support.h"

#include <functional>

namespace conformance {
namespace {

// Adds nothing of its own to ControlTest; the tests use its form, control and log.
class Focus : public ControlTest {};

TEST_F(Focus, TheFormTakesTheFocusOfABoxThatGoesAway) {
    struct Case {
        const char* name;
        // Applied to the focused box to make it go away in one of three ways.
        std::function<void(HWND)> away;
        bool toTheForm; // else to no window
    };
    // Destroying or hiding the focused box hands the focus to the form, while disabling it leaves
    // no window with the focus.
    const Case cases[] = {
        {"destroyed", [](HWND box) { DestroyWindow(box); }, true},
        {"hidden", [](HWND box) { ShowWindow(box, SW_HIDE); }, true},
        {"disabled", [](HWND box) { EnableWindow(box, FALSE); }, false},
    };
    for (const Case& row : cases) {
        const HWND box = control(form, "Edit", "", WS_VISIBLE | WS_TABSTOP, 16, 24, 180, 20);
        // A second focusable box exists, yet the focus goes to the form rather than to it.
        const HWND other = control(form, "Edit", "", WS_VISIBLE | WS_TABSTOP, 277, 24, 180, 20);
        SetFocus(box);
        ASSERT_EQ(GetFocus(), box) << row.name;
        row.away(box);
        EXPECT_EQ(GetFocus(), row.toTheForm ? form : nullptr) << row.name;
        // Both boxes are destroyed at the end of each row, so every row starts from the same form.
        DestroyWindow(box);
        DestroyWindow(other);
    }
}

TEST_F(Focus, HidingOrDisablingAnotherWindowLeavesTheFocus) {
    const HWND box = control(form, "Edit", "", WS_VISIBLE | WS_TABSTOP, 16, 24, 180, 20);
    const HWND other = control(form, "Edit", "", WS_VISIBLE | WS_TABSTOP, 277, 24, 180, 20);
    // Hiding, disabling and destroying a window that does not hold the focus must leave the focus
    // where it is.
    SetFocus(box);
    ShowWindow(other, SW_HIDE);
    EnableWindow(other, FALSE);
    DestroyWindow(other);
    EXPECT_EQ(GetFocus(), box);
}

TEST_F(Focus, DisablingSendsCancelModeThenTakesTheFocusThenTellsTheWindow) {
    const HWND focused = child(form, WS_VISIBLE, 0, 0, 50, 20);
    const HWND unfocused = child(form, WS_VISIBLE, 60, 0, 50, 20);
    SetFocus(focused);
    log.clear();
    EnableWindow(focused, FALSE);
    // Only these three messages are compared, so the order is pinned down: WM_CANCELMODE, then
    // WM_KILLFOCUS, then WM_ENABLE.
    EXPECT_EQ(log.messagesTo(focused, {WM_CANCELMODE, WM_ENABLE, WM_KILLFOCUS}),
              (Messages{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}));
    EnableWindow(unfocused, FALSE);
    // The log was not cleared after the first disable, but messagesTo picks only this window's
    // messages; it gets no WM_KILLFOCUS because it never had the focus.
    EXPECT_EQ(log.messagesTo(unfocused, {WM_CANCELMODE, WM_ENABLE}),
              (Messages{WM_CANCELMODE, WM_ENABLE}));
    // Clearing the log leaves only the re-enabling's messages to check.
    log.clear();
    EnableWindow(focused, TRUE);
    EXPECT_EQ(log.messagesTo(focused, {WM_CANCELMODE, WM_ENABLE}), (Messages{WM_ENABLE}))
        << "enabling cancels nothing";
}

} // namespace
} // namespace conformance
