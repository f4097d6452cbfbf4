// DefWindowProcA: what a window gets for every message its procedure passes on. Closing goes
// WM_SYSCOMMAND SC_CLOSE -> (sent) WM_CLOSE -> DestroyWindow; Alt+F4 becomes SC_CLOSE of the
// top-level window; WM_ERASEBKGND fills with the class brush; WM_CANCELMODE ends the window's
// mouse capture.
#include "accessibility_events.h"
#include "display/display.h"
#include "frame_metrics.h"
#include "text/code_page.h"
#include "text/text_buffer.h"
#include "window.h"

#include <algorithm>

namespace platform {
namespace {

LRESULT onNonClientCreate(Window& window, const CREATESTRUCTA* creation) {
    if (creation && creation->lpszName && !IS_INTRESOURCE(creation->lpszName))
        window.text = creation->lpszName;
    return TRUE;
}

LRESULT onNonClientCalculateSize(const Window& window, LPARAM lParam) {
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!rect) return 0;
    const Rect frame = frameThickness(window.style);
    rect->left += frame.left;
    rect->top += frame.top;
    rect->right = std::max(rect->left, rect->right - frame.right);
    rect->bottom = std::max(rect->top, rect->bottom - frame.bottom);
    return 0;
}

LRESULT onSetText(Window& window, LPCSTR text) {
    window.text = text ? text : "";
    if (window.displayWindow) window.displayWindow->setTitle(codepage::toUtf8(window.text));
    notifyAccessibility(AccessibleChange::Name, window.handle);
    return TRUE;
}

LRESULT onGetText(const Window& window, WPARAM bufferSize, LPARAM lParam) {
    return static_cast<LRESULT>(
        copyToBuffer(window.text, reinterpret_cast<char*>(lParam), bufferSize));
}

LRESULT onEraseBackground(const Window& window, HDC deviceContext) {
    const HBRUSH brush = window.windowClass->background;
    if (!brush) return 0;
    const RECT client{0, 0, window.clientWidth(), window.clientHeight()};
    return FillRect(deviceContext, &client, brush) ? 1 : 0;
}

LRESULT onActivate(Window& window, WPARAM state) {
    if (!window.isTopLevel()) return 0;
    const HWND handle = window.handle;
    if (LOWORD(state) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (isDescendantOf(focus, handle)) {
            window.lastFocus = focus;
            SetFocus(nullptr);
        }
        return 0;
    }
    // Coming back, the child that had the focus gets it again, as users expect of a form.
    const HWND restore = isDescendantOf(window.lastFocus, handle) ? window.lastFocus : handle;
    if (!isDescendantOf(GetFocus(), handle)) SetFocus(restore);
    return 0;
}

LRESULT onSystemKeyDown(Window& window, WPARAM virtualKey, LPARAM flags) {
    const bool alt = (flags & (LPARAM{1} << 29)) != 0;
    if (virtualKey == VK_F4 && alt)
        SendMessageA(topLevelOf(window)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

LRESULT onPaint(HWND handle) {
    PAINTSTRUCT paint;
    BeginPaint(handle, &paint);
    EndPaint(handle, &paint);
    return 0;
}

} // namespace
} // namespace platform

using namespace platform;

LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = findWindow(handle);
    if (!window) return 0;
    switch (message) {
    case WM_NCCREATE: return onNonClientCreate(*window, reinterpret_cast<CREATESTRUCTA*>(lParam));
    case WM_NCCALCSIZE: return onNonClientCalculateSize(*window, lParam);
    case WM_NCHITTEST: return HTCLIENT;
    case WM_CLOSE: DestroyWindow(handle); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN: return onSystemKeyDown(*window, wParam, lParam);
    case WM_SETTEXT: return onSetText(*window, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return onGetText(*window, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
    case WM_ERASEBKGND: return onEraseBackground(*window, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: return onPaint(handle);
    case WM_ACTIVATE: return onActivate(*window, wParam);
    case WM_CANCELMODE:
        // Only the window told to cancel lets the mouse go; a capture held elsewhere, even by
        // one of its children, is not its to end.
        if (GetCapture() == handle) ReleaseCapture();
        return 0;
    default: return 0;
    }
}
