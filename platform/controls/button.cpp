// The "Button" class: push buttons (push_button.cpp) and group boxes (group_box.cpp). Each
// message goes to the procedure of the button's kind, read from its style as the message
// arrives, so a type set by BM_SETSTYLE or SetWindowLongA holds from the next message on.
// What every kind answers alike is here: the end of a press, focus, the image, the style.
#include "controls/button_kind.h"
#include "controls/button_state.h"
#include "controls/control_support.h"
#include "controls/system_classes.h"

#include <memory>

namespace platform {

void setLook(HWND window, ButtonState& state, PressLook look) {
    if (state.look == look) return;
    state.look = look;
    InvalidateRect(window, nullptr, FALSE);
}

namespace {

LRESULT onCreate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    setControlState(window, std::make_unique<ButtonState>());
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT onButtonUp(HWND window, ButtonState& state, LPARAM lParam) {
    if (!state.mouseHeld) return 0;
    const bool inside = clientBounds(window).contains(mousePosition(lParam));
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED must not cancel anything.
    state.mouseHeld = false;
    ReleaseCapture();
    setLook(window, state, {.pressed = state.spaceHeld, .hot = inside});
    if (inside) notifyParent(window, BN_CLICKED);
    return 0;
}

// Capture taken away while the button is held: the press is abandoned.
LRESULT onCaptureChanged(HWND window, ButtonState& state) {
    if (!state.mouseHeld) return 0;
    state.mouseHeld = false;
    setLook(window, state, {.pressed = state.spaceHeld, .hot = false});
    return 0;
}

// The click comes on the key's release, as users know it from the platform.
LRESULT onKeyUp(HWND window, ButtonState& state, WPARAM virtualKey) {
    if (virtualKey != VK_SPACE || !state.spaceHeld) return 0;
    state.spaceHeld = false;
    setLook(window, state, {.pressed = state.mouseHeld, .hot = state.look.hot});
    notifyParent(window, BN_CLICKED);
    return 0;
}

LRESULT onSetFocus(HWND window, ButtonState& state) {
    state.focused = true;
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

// Losing the focus or being disabled while pushed abandons the click.
void cancelPress(HWND window, ButtonState& state) {
    state.spaceHeld = false;
    const bool wasHeld = state.mouseHeld;
    state.mouseHeld = false;
    setLook(window, state, {.pressed = false, .hot = state.look.hot});
    if (wasHeld && GetCapture() == window) ReleaseCapture();
}

LRESULT onKillFocus(HWND window, ButtonState& state) {
    state.focused = false;
    InvalidateRect(window, nullptr, FALSE);
    cancelPress(window, state);
    return 0;
}

LRESULT onEnable(HWND window, ButtonState& state, WPARAM enabled) {
    if (!enabled) cancelPress(window, state);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

LRESULT onSetImage(HWND window, ButtonState& state, WPARAM type, LPARAM image) {
    if (type != IMAGE_ICON) return 0;
    const HICON previous = state.icon;
    state.icon = reinterpret_cast<HICON>(image);
    InvalidateRect(window, nullptr, FALSE);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT onGetImage(const ButtonState& state, WPARAM type) {
    return type == IMAGE_ICON ? reinterpret_cast<LRESULT>(state.icon) : 0;
}

// A new button type (the dialog keys make a push button the default one and back); the
// other style bits, BS_ICON among them, stay.
LRESULT onSetStyle(HWND window, WPARAM type, LPARAM redraw) {
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE,
                   (style & ~BS_TYPEMASK) | static_cast<LONG>(type & BS_TYPEMASK));
    if (redraw) InvalidateRect(window, nullptr, FALSE);
    return 0;
}

LRESULT onGetState(HWND window, const ButtonState& state) {
    return (state.look.pressed ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0);
}

// Shows the button pushed in or out, as a press does, without clicking it.
LRESULT onSetState(HWND window, ButtonState& state, WPARAM pushed) {
    setLook(window, state, {.pressed = pushed != 0, .hot = state.look.hot});
    return 0;
}

LRESULT onSetText(HWND window, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProcA(window, WM_SETTEXT, wParam, lParam);
    InvalidateRect(window, nullptr, FALSE);
    return result;
}

} // namespace

LRESULT buttonDefaultProc(HWND window, ButtonState& state, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONUP: return onButtonUp(window, state, lParam);
    case WM_MOUSELEAVE:
        setLook(window, state,
                {.pressed = state.mouseHeld ? state.spaceHeld : state.look.pressed, .hot = false});
        return 0;
    case WM_CAPTURECHANGED: return onCaptureChanged(window, state);
    case WM_KEYUP: return onKeyUp(window, state, wParam);
    case WM_SETFOCUS: return onSetFocus(window, state);
    case WM_KILLFOCUS: return onKillFocus(window, state);
    case WM_ENABLE: return onEnable(window, state, wParam);
    case BM_SETIMAGE: return onSetImage(window, state, wParam, lParam);
    case BM_GETIMAGE: return onGetImage(state, wParam);
    case BM_SETSTYLE: return onSetStyle(window, wParam, lParam);
    case BM_GETSTATE: return onGetState(window, state);
    case BM_SETSTATE: return onSetState(window, state, wParam);
    case WM_SETTEXT: return onSetText(window, wParam, lParam);
    case WM_ERASEBKGND: return 1; // WM_PAINT covers every pixel it owns
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return onCreate(window, message, wParam, lParam);
    auto* state = controlStateAs<ButtonState>(window);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);

    switch (buttonKindOf(GetWindowLongA(window, GWL_STYLE))) {
    case ButtonKind::GroupBox: return groupBoxProc(window, *state, message, wParam, lParam);
    case ButtonKind::PushButton: break;
    }
    return pushButtonProc(window, *state, message, wParam, lParam);
}

} // namespace platform
