// A push button, with text or, with BS_ICON, an icon. It is clicked by a mouse press and
// release inside it, by Space pressed and released while it has the focus, or by BM_CLICK.
// This file starts a press and paints; the press ends in button.cpp, which any kind reaches.
#include "controls/button_state.h"
#include "controls/control_support.h"
#include "drawing/theme.h"
#include "resources/icons.h"
#include "text/code_page.h"

#include <string>

namespace platform {

namespace {

LRESULT onButtonDown(HWND window, ButtonState& state) {
    if (GetFocus() != window) {
        SetFocus(window);
        // Whoever lost the focus told its parent, which may have destroyed this button.
        if (!IsWindow(window)) return 0;
    }
    SetCapture(window);
    state.mouseHeld = true;
    setLook(window, state, {.pressed = true, .hot = true});
    return 0;
}

// Only a held mouse button makes the pointer's place push or release the button; otherwise
// it stays as Space or BM_SETSTATE left it.
LRESULT onMouseMove(HWND window, ButtonState& state, LPARAM lParam) {
    const bool inside = clientBounds(window).contains(mousePosition(lParam));
    const bool pressed = state.mouseHeld ? state.spaceHeld || inside : state.look.pressed;
    setLook(window, state, {.pressed = pressed, .hot = inside});
    return 0;
}

LRESULT onKeyDown(HWND window, ButtonState& state, WPARAM virtualKey) {
    if (virtualKey != VK_SPACE) return 0;
    state.spaceHeld = true;
    setLook(window, state, {.pressed = true, .hot = state.look.hot});
    return 0;
}

// As a press and release of the mouse on it would: the focus comes to the button first.
LRESULT onClick(HWND window) {
    if (!IsWindowEnabled(window)) return 0;
    if (GetFocus() != window) {
        SetFocus(window);
        if (!IsWindow(window)) return 0;
    }
    notifyParent(window, BN_CLICKED);
    return 0;
}

LRESULT onGetDialogCode(HWND window) {
    const bool isDefault = (GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    return (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON) | DLGC_BUTTON;
}

LRESULT onPaint(HWND window, const ButtonState& state) {
    const std::u32string text = codepage::toCharacters(windowText(window));
    const bool iconButton = (GetWindowLongA(window, GWL_STYLE) & BS_ICON) != 0;
    // A handle the icon loader never handed out draws nothing.
    const IconImage* icon = state.icon ? findIcon(state.icon) : nullptr;
    const ButtonLook look{.text = iconButton ? std::u32string_view{} : std::u32string_view{text},
                          .icon = icon,
                          .enabled = IsWindowEnabled(window) != FALSE,
                          .pressed = state.look.pressed,
                          .hot = state.look.hot,
                          .focused = state.focused};
    paintWith(window, [&](Canvas& canvas, const Rect& bounds) {
        // The rounded corners show what lies behind; repainting them must not darken them.
        canvas.fillRect(bounds, GetSysColor(COLOR_BTNFACE));
        paintPushButton(canvas, bounds, look);
    });
    return 0;
}

} // namespace

LRESULT pushButtonProc(HWND window, ButtonState& state, UINT message, WPARAM wParam,
                       LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return onButtonDown(window, state);
    case WM_MOUSEMOVE: return onMouseMove(window, state, lParam);
    case WM_KEYDOWN: return onKeyDown(window, state, wParam);
    case BM_CLICK: return onClick(window);
    case WM_GETDLGCODE: return onGetDialogCode(window);
    case WM_PAINT: return onPaint(window, state);
    default: return buttonDefaultProc(window, state, message, wParam, lParam);
    }
}

} // namespace platform
