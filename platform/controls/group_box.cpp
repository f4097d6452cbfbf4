// A group box: a captioned frame around the controls it groups, and nothing else. It takes no
// part in input: the pointer passes through it to the controls it frames, it is never pressed
// or clicked, and the dialog keys treat it as static text.
#include "controls/button_state.h"
#include "controls/control_support.h"
#include "drawing/theme.h"
#include "text/code_page.h"

#include <string>

namespace platform {

namespace {

LRESULT onPaint(HWND window) {
    const std::u32string caption = codepage::toCharacters(windowText(window));
    const GroupBoxLook look{.caption = caption,
                            .background = GetSysColor(COLOR_BTNFACE),
                            .enabled = IsWindowEnabled(window) != FALSE};
    paintWith(window,
              [&](Canvas& canvas, const Rect& bounds) { paintGroupBox(canvas, bounds, look); });
    return 0;
}

} // namespace

LRESULT groupBoxProc(HWND window, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case BM_CLICK: return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT: return onPaint(window);
    default: return buttonDefaultProc(window, state, message, wParam, lParam);
    }
}

} // namespace platform
