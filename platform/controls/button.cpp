// The "Button" class: push buttons (with text or, with BS_ICON, an icon), and group boxes,
// which only frame their neighbours. A push button is clicked by a mouse press and release
// inside it, by Space pressed and released while it has the focus, or by BM_CLICK.
#include "controls/control_support.h"
#include "controls/system_classes.h"
#include "core/control_state.h"
#include "drawing/theme.h"
#include "resources/icons.h"

#include <memory>
#include <string>

namespace platform {

namespace {

struct ButtonState : ControlState {
    bool mouseHeld = false; // the left button went down on it; the mouse is captured
    bool spaceHeld = false;
    bool pressed = false; // looks pushed in
    bool hot = false;     // the pointer is over it
    bool focused = false;
    HICON icon = nullptr;
};

bool isGroupBox(HWND window) {
    return (GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

void setLook(HWND window, ButtonState& state, bool pressed, bool hot) {
    if (state.pressed == pressed && state.hot == hot) return;
    state.pressed = pressed;
    state.hot = hot;
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT onCreate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    setControlState(window, std::make_unique<ButtonState>());
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT onButtonDown(HWND window, ButtonState& state) {
    if (isGroupBox(window)) return 0;
    if (GetFocus() != window) {
        SetFocus(window);
        // Whoever lost the focus told its parent, which may have destroyed this button.
        if (!IsWindow(window)) return 0;
    }
    SetCapture(window);
    state.mouseHeld = true;
    setLook(window, state, true, true);
    return 0;
}

LRESULT onMouseMove(HWND window, ButtonState& state, LPARAM lParam) {
    if (isGroupBox(window)) return 0;
    const bool inside = clientBounds(window).contains(mousePosition(lParam));
    setLook(window, state, state.spaceHeld || (state.mouseHeld && inside), inside);
    return 0;
}

LRESULT onButtonUp(HWND window, ButtonState& state, LPARAM lParam) {
    if (!state.mouseHeld) return 0;
    const bool inside = clientBounds(window).contains(mousePosition(lParam));
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED must not cancel anything.
    state.mouseHeld = false;
    ReleaseCapture();
    setLook(window, state, state.spaceHeld, inside);
    if (inside) notifyParent(window, BN_CLICKED);
    return 0;
}

// Capture taken away while the button is held: the press is abandoned.
LRESULT onCaptureChanged(HWND window, ButtonState& state) {
    if (!state.mouseHeld) return 0;
    state.mouseHeld = false;
    setLook(window, state, state.spaceHeld, false);
    return 0;
}

LRESULT onKeyDown(HWND window, ButtonState& state, WPARAM virtualKey) {
    if (virtualKey != VK_SPACE || isGroupBox(window)) return 0;
    state.spaceHeld = true;
    setLook(window, state, true, state.hot);
    return 0;
}

// The click comes on the key's release, as users know it from the platform.
LRESULT onKeyUp(HWND window, ButtonState& state, WPARAM virtualKey) {
    if (virtualKey != VK_SPACE || !state.spaceHeld) return 0;
    state.spaceHeld = false;
    setLook(window, state, state.mouseHeld, state.hot);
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
    setLook(window, state, false, state.hot);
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

LRESULT onClick(HWND window) {
    if (isGroupBox(window) || !IsWindowEnabled(window)) return 0;
    notifyParent(window, BN_CLICKED);
    return 0;
}

LRESULT onSetImage(HWND window, ButtonState& state, WPARAM type, LPARAM image) {
    if (type != IMAGE_ICON) return 0;
    const HICON previous = state.icon;
    state.icon = reinterpret_cast<HICON>(image);
    InvalidateRect(window, nullptr, FALSE);
    return reinterpret_cast<LRESULT>(previous);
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

LRESULT onGetImage(const ButtonState& state, WPARAM type) {
    return type == IMAGE_ICON ? reinterpret_cast<LRESULT>(state.icon) : 0;
}

LRESULT onSetText(HWND window, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProcA(window, WM_SETTEXT, wParam, lParam);
    InvalidateRect(window, nullptr, FALSE);
    return result;
}

LRESULT onGetDialogCode(HWND window) {
    if (isGroupBox(window)) return DLGC_STATIC;
    const bool isDefault = (GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    return (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON) | DLGC_BUTTON;
}

std::string windowText(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

LRESULT onPaint(HWND window, const ButtonState& state) {
    const std::string text = windowText(window);
    const bool enabled = IsWindowEnabled(window);
    const bool groupBox = isGroupBox(window);
    const bool iconButton = (GetWindowLongA(window, GWL_STYLE) & BS_ICON) != 0;
    // A handle the icon loader never handed out draws nothing.
    const IconImage* icon = state.icon ? findIcon(state.icon) : nullptr;
    paintWith(window, [&](Canvas& canvas, const Rect& bounds) {
        const COLORREF behind = GetSysColor(COLOR_BTNFACE);
        if (groupBox) {
            paintGroupBox(canvas, bounds, text, behind, enabled);
            return;
        }
        // The rounded corners show what lies behind; repainting them must not darken them.
        canvas.fillRect(bounds, behind);
        const ButtonLook look{.text = iconButton ? std::string_view{} : std::string_view{text},
                              .icon = icon,
                              .enabled = enabled,
                              .pressed = state.pressed,
                              .hot = state.hot,
                              .focused = state.focused};
        paintPushButton(canvas, bounds, look);
    });
    return 0;
}

} // namespace

LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return onCreate(window, message, wParam, lParam);
    auto* state = controlStateAs<ButtonState>(window);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return onButtonDown(window, *state);
    case WM_MOUSEMOVE: return onMouseMove(window, *state, lParam);
    case WM_LBUTTONUP: return onButtonUp(window, *state, lParam);
    case WM_MOUSELEAVE: setLook(window, *state, state->spaceHeld, false); return 0;
    case WM_CAPTURECHANGED: return onCaptureChanged(window, *state);
    case WM_KEYDOWN: return onKeyDown(window, *state, wParam);
    case WM_KEYUP: return onKeyUp(window, *state, wParam);
    case WM_SETFOCUS: return onSetFocus(window, *state);
    case WM_KILLFOCUS: return onKillFocus(window, *state);
    case WM_ENABLE: return onEnable(window, *state, wParam);
    case BM_CLICK: return onClick(window);
    case BM_SETIMAGE: return onSetImage(window, *state, wParam, lParam);
    case BM_GETIMAGE: return onGetImage(*state, wParam);
    case BM_SETSTYLE: return onSetStyle(window, wParam, lParam);
    case WM_SETTEXT: return onSetText(window, wParam, lParam);
    case WM_GETDLGCODE: return onGetDialogCode(window);
    case WM_NCHITTEST:
        // A group box lets the pointer through to the controls it frames.
        if (isGroupBox(window)) return HTTRANSPARENT;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_ERASEBKGND: return 1; // WM_PAINT covers every pixel it owns
    case WM_PAINT: return onPaint(window, *state);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace platform
