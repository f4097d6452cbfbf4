// Keyboard focus and mouse capture. The focus changes with WM_KILLFOCUS to the window losing
// it, then WM_SETFOCUS to the window gaining it.
#include "accessibility_events.h"
#include "layer_state.h"

using namespace platform;

HWND WINAPI SetFocus(HWND window) {
    if (window && !IsWindow(window)) return nullptr;
    HWND& focusWindow = layer().keyboard.focus;
    const HWND previous = IsWindow(focusWindow) ? focusWindow : nullptr;
    if (window == previous) return previous;
    focusWindow = window;
    if (previous) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The window may have gone, or given the focus away, while the old one let go of it.
    if (window && focusWindow == window)
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    if (focusWindow == window) notifyAccessibility(AccessibleChange::Focus, window);
    return previous;
}

HWND WINAPI GetFocus(void) {
    const HWND focus = layer().keyboard.focus;
    return IsWindow(focus) ? focus : nullptr;
}

HWND WINAPI SetCapture(HWND window) {
    const HWND previous = GetCapture();
    if (!IsWindow(window)) return previous;
    layer().keyboard.capture = window;
    if (previous && previous != window)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL WINAPI ReleaseCapture(void) {
    const HWND previous = GetCapture();
    layer().keyboard.capture = nullptr;
    if (previous) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void) {
    const HWND capture = layer().keyboard.capture;
    return IsWindow(capture) ? capture : nullptr;
}
