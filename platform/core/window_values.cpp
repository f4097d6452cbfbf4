// A window's values: its long values (style, extended style, id, user data), the enabled
// state (WS_DISABLED, which WM_ENABLE announces), its text (through WM_GETTEXT and WM_SETTEXT,
// so a control's own procedure answers) and its class name.
#include "paint.h"
#include "text/text_buffer.h"
#include "window_tree.h"

using namespace platform;

// Answers whether the window was disabled before the call, not whether the call succeeded, so
// enabling a disabled window answers TRUE.
BOOL WINAPI EnableWindow(HWND handle, BOOL enable) {
    Window* window = findWindow(handle);
    if (!window) return FALSE;
    const bool wasDisabled = (window->style & WS_DISABLED) != 0;
    // Nothing changes and no message goes out when the state already matches: with enable TRUE on
    // an enabled window, wasDisabled (false) equals !enable (false), so FALSE comes back at once.
    if (wasDisabled == !enable) return wasDisabled;
    window->style = enable ? (window->style & ~WS_DISABLED) : (window->style | WS_DISABLED);
    if (!enable) {
        // A press or drag the window was in the middle of ends first; a disabled window
        // keeps no focus, and none goes elsewhere.
        SendMessageA(handle, WM_CANCELMODE, 0, 0);
        if (isDescendantOf(GetFocus(), handle)) SetFocus(nullptr);
    }
    // A WM_ENABLE handler may destroy the window, so it is looked up again; it is repainted only
    // while it and every ancestor are visible.
    if ((window = sendAndFind(handle, WM_ENABLE, enable, 0)) && isVisible(*window))
        invalidateWholeWindow(*window);
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND handle) {
    Window* window = findWindow(handle);
    return window && !(window->style & WS_DISABLED);
}

int WINAPI GetDlgCtrlID(HWND handle) {
    Window* window = findWindow(handle);
    // A top-level window answers 0 even if GWL_ID has stored an id in it.
    return window && !window->isTopLevel() ? window->id : 0;
}

LONG WINAPI GetWindowLongA(HWND handle, int index) {
    Window* window = findWindow(handle);
    if (!window) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG>(window->exStyle);
    case GWL_ID: return window->id;
    case GWLP_USERDATA: return window->userData;
    // An unknown index answers 0, the same as a stored 0 or a dead handle.
    default: return 0;
    }
}

// Stores the raw value and sends no message, so a new GWL_STYLE is neither announced nor
// repainted; it answers the previous value, or 0 for a dead handle or an unknown index.
LONG WINAPI SetWindowLongA(HWND handle, int index, LONG value) {
    Window* window = findWindow(handle);
    if (!window) return 0;
    LONG previous = 0;
    switch (index) {
    case GWL_STYLE:
        previous = static_cast<LONG>(window->style);
        window->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG>(window->exStyle);
        window->exStyle = static_cast<DWORD>(value);
        break;
    case GWL_ID:
        previous = window->id;
        window->id = value;
        break;
    case GWLP_USERDATA:
        previous = window->userData;
        window->userData = value;
        break;
    default: return 0;
    }
    return previous;
}

int WINAPI GetWindowTextA(HWND handle, LPSTR buffer, int bufferSize) {
    // With no usable buffer there is nowhere to write even the terminator, so it is left
    // untouched.
    if (!buffer || bufferSize <= 0) return 0;
    if (!IsWindow(handle)) {
        buffer[0] = '\0';
        return 0;
    }
    // The window's own procedure fills the buffer and answers the count it copied.
    return static_cast<int>(
        SendMessageA(handle, WM_GETTEXT, bufferSize, reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND handle) {
    // Unlike its neighbours, this does not check the handle first; a dead handle gets whatever
    // SendMessageA answers for it.
    return static_cast<int>(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text) {
    if (!IsWindow(handle)) return FALSE;
    return static_cast<BOOL>(SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetClassNameA(HWND handle, LPSTR buffer, int bufferSize) {
    Window* window = findWindow(handle);
    if (!window || bufferSize <= 0) return 0;
    // The answer is the count copyToBuffer reports for the class name cut to bufferSize.
    return static_cast<int>(
        copyToBuffer(window->windowClass->name, buffer, static_cast<std::size_t>(bufferSize)));
}
