// IsDialogMessageA: the dialog keyboard interface for a top-level window with controls, as
// the platform gives it to a window that is not a dialog. Tab and Shift+Tab move the focus
// among the tab stops, and a push button reached so becomes the default one, which Enter
// clicks; the arrow keys name the neighbour in the control's group to the window with
// WM_NEXTDLGCTL, which only a dialog acts on; Enter and Escape become WM_COMMAND. Every other
// message of the window's tree is translated and dispatched here, so the caller must not do
// it again.
#include "window.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

enum class Direction { Forward, Backward };

bool isEnabledTree(HWND window) {
    for (HWND current = window; current; current = GetParent(current))
        if (!IsWindowEnabled(current)) return false;
    return true;
}

// Every visible, enabled WS_TABSTOP descendant, in creation order, depth first.
void collectTabStops(HWND parent, std::vector<HWND>& tabStops) {
    const Window* window = findWindow(parent);
    if (!window) return;
    for (HWND child : window->children) {
        const Window* control = findWindow(child);
        if (!control || !IsWindowVisible(child)) continue;
        if ((control->style & WS_TABSTOP) && isEnabledTree(child)) tabStops.push_back(child);
        collectTabStops(child, tabStops);
    }
}

// The tab stop after (or before) the one holding the focus, wrapping round at either end.
// With the focus outside every tab stop, Tab starts at the first and Shift+Tab at the last.
HWND nextTabStop(HWND dialog, HWND focus, Direction direction) {
    std::vector<HWND> tabStops;
    collectTabStops(dialog, tabStops);
    if (tabStops.empty()) return nullptr;
    const std::size_t count = tabStops.size();
    for (std::size_t index = 0; index < count; ++index) {
        if (!focus || !isDescendantOf(focus, tabStops[index])) continue;
        return direction == Direction::Forward ? tabStops[(index + 1) % count]
                                               : tabStops[(index + count - 1) % count];
    }
    return direction == Direction::Forward ? tabStops.front() : tabStops.back();
}

// The group of a child runs from the nearest WS_GROUP control at or before it (or the first
// child) to the control before the next WS_GROUP one. Its neighbour, round within the group,
// is the next (or previous) visible, enabled control; the child itself when there is none.
HWND groupNeighbour(HWND child, Direction direction) {
    const Window* window = findWindow(GetParent(child));
    if (!window) return nullptr;
    const std::vector<HWND>& children = window->children;
    const auto position = std::find(children.begin(), children.end(), child);
    if (position == children.end()) return nullptr;
    auto startsGroup = [](HWND control) {
        return (GetWindowLongA(control, GWL_STYLE) & WS_GROUP) != 0;
    };
    auto first = position;
    while (first != children.begin() && !startsGroup(*first))
        --first;
    auto last = position + 1;
    while (last != children.end() && !startsGroup(*last))
        ++last;
    std::vector<HWND> group(first, last);
    if (direction == Direction::Backward) std::reverse(group.begin(), group.end());
    const auto at = std::find(group.begin(), group.end(), child);
    const std::size_t count = group.size();
    const std::size_t index = static_cast<std::size_t>(at - group.begin());
    for (std::size_t step = 1; step < count; ++step) {
        const HWND candidate = group[(index + step) % count];
        if (IsWindowVisible(candidate) && IsWindowEnabled(candidate)) return candidate;
    }
    return child;
}

// The arrow keys: the focused control's neighbour in its group, named to the window.
void nameGroupNeighbour(HWND dialog, HWND focus, Direction direction) {
    if (const HWND neighbour = groupNeighbour(focus, direction))
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(neighbour), TRUE);
}

// The descendant with this control id, or null.
HWND findControl(HWND parent, int id) {
    const Window* window = findWindow(parent);
    if (!window) return nullptr;
    for (HWND child : window->children) {
        if (GetDlgCtrlID(child) == id) return child;
        if (HWND found = findControl(child, id)) return found;
    }
    return nullptr;
}

// Every push button among the window's descendants, with its dialog code.
void collectPushButtons(HWND parent, std::vector<std::pair<HWND, LRESULT>>& buttons) {
    const Window* window = findWindow(parent);
    if (!window) return;
    for (HWND child : window->children) {
        const LRESULT code = SendMessageA(child, WM_GETDLGCODE, 0, 0);
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) buttons.emplace_back(child, code);
        collectPushButtons(child, buttons);
    }
}

// A push button the keyboard moves the focus to becomes the default one, which Enter clicks;
// whichever button was the default before becomes an ordinary one again.
void moveDefaultButton(HWND dialog, HWND next) {
    std::vector<std::pair<HWND, LRESULT>> buttons;
    collectPushButtons(dialog, buttons);
    for (const auto& [button, code] : buttons) {
        if (button != next && (code & DLGC_DEFPUSHBUTTON))
            SendMessageA(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (button == next && (code & DLGC_UNDEFPUSHBUTTON))
            SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

// Like the platform's dialog manager, a tab stop reached by the keyboard that can select
// (an edit box) gets all its text selected.
void moveFocus(HWND dialog, HWND focus, Direction direction) {
    const HWND next = nextTabStop(dialog, focus, direction);
    if (!next) return;
    moveDefaultButton(dialog, next);
    SetFocus(next);
    if (IsWindow(next) && GetFocus() == next &&
        (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageA(next, EM_SETSEL, 0, -1);
}

// Sends the command for a button id to the window, unless its control exists but is disabled.
// lParam is that control, or null when the window has none with the id.
void sendCommand(HWND dialog, int id) {
    const HWND control = findControl(dialog, id);
    if (control && !IsWindowEnabled(control)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Enter: a focused default push button is clicked; otherwise the window's default button
// (DM_GETDEFID, which an ordinary window answers with 0), otherwise IDOK.
void pressEnter(HWND dialog, HWND focus, LRESULT dialogCode) {
    if (dialogCode & DLGC_DEFPUSHBUTTON) {
        if (IsWindowEnabled(focus))
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                         reinterpret_cast<LPARAM>(focus));
        return;
    }
    const LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    sendCommand(dialog, HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK);
}

// Answers whether the key was taken here; a key not taken is translated and dispatched.
bool handleKey(HWND dialog, const MSG& message) {
    const HWND focus = GetFocus();
    const bool focusInside = focus && isDescendantOf(focus, dialog) && focus != dialog;
    const LRESULT dialogCode = focusInside ? SendMessageA(focus, WM_GETDLGCODE, message.wParam,
                                                          reinterpret_cast<LPARAM>(&message))
                                           : 0;
    if (dialogCode & DLGC_WANTALLKEYS) return false;
    switch (message.wParam) {
    case VK_TAB:
        if (dialogCode & DLGC_WANTTAB) return false;
        moveFocus(dialog, focusInside ? focus : nullptr,
                  GetKeyState(VK_SHIFT) < 0 ? Direction::Backward : Direction::Forward);
        return true;
    case VK_RETURN: pressEnter(dialog, focus, dialogCode); return true;
    case VK_ESCAPE: sendCommand(dialog, IDCANCEL); return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (!focusInside || (dialogCode & DLGC_WANTARROWS)) return false;
        const bool forward = message.wParam == VK_RIGHT || message.wParam == VK_DOWN;
        nameGroupNeighbour(dialog, focus, forward ? Direction::Forward : Direction::Backward);
        return true;
    }
    default: return false;
    }
}

} // namespace
} // namespace platform

using namespace platform;

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG message) {
    if (!message || !IsWindow(dialog) || !message->hwnd || !isDescendantOf(message->hwnd, dialog))
        return FALSE;
    if (message->message == WM_KEYDOWN && handleKey(dialog, *message)) return TRUE;
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}
