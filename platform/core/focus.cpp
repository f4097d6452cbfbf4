// Keyboard focus, mouse capture and key state. The focus changes with WM_KILLFOCUS to the
// window losing it, then WM_SETFOCUS to the window gaining it; key state comes from the
// display, which knows best whether a key is physically down, and from the retrieved-key
// latch, which keeps a press that was over before its message was retrieved.
#include "focus.h"

#include "display/display.h"
#include "key_latch.h"
#include "window.h"

namespace platform {
namespace {

HWND focusWindow = nullptr;
HWND captureWindow = nullptr;

} // namespace

void resetFocus() {
    focusWindow = captureWindow = nullptr;
}

} // namespace platform

using namespace platform;

HWND WINAPI SetFocus(HWND window) {
    if (window && !IsWindow(window)) return nullptr;
    const HWND previous = IsWindow(focusWindow) ? focusWindow : nullptr;
    if (window == previous) return previous;
    focusWindow = window;
    if (previous) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The window may have gone, or given the focus away, while the old one let go of it.
    if (window && focusWindow == window)
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND WINAPI GetFocus(void) {
    return IsWindow(focusWindow) ? focusWindow : nullptr;
}

HWND WINAPI SetCapture(HWND window) {
    const HWND previous = GetCapture();
    if (!IsWindow(window)) return previous;
    captureWindow = window;
    if (previous && previous != window)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL WINAPI ReleaseCapture(void) {
    const HWND previous = GetCapture();
    captureWindow = nullptr;
    if (previous) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void) {
    return IsWindow(captureWindow) ? captureWindow : nullptr;
}

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFE) return 0;
    // Physical state, polled globally: a key held while another program has the focus counts.
    const bool down = display().isKeyDown(virtualKey) || isKeyLatched(virtualKey);
    return down ? static_cast<SHORT>(0x8000) : 0;
}

// Messages here are not replayed from a recorded state, so the key state a message saw is the
// state now; that is what GetKeyState answers.
SHORT WINAPI GetKeyState(int virtualKey) {
    return GetAsyncKeyState(virtualKey);
}
