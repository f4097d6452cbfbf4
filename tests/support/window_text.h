// What a test reads back of a window: its text, and an edit box's selection. Written against
// the Win32 API alone, for the conformance tests under Wine and the layer's own tests alike.
#pragma once

#include <string>
#include <utility>
#include <windows.h>

namespace testsupport {

// The window's text, as GetWindowTextA copies it (at most 511 bytes).
inline std::string text(HWND window) {
    char buffer[512] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

// EM_GETSEL's start and end; 99 where the window wrote nothing.
inline std::pair<DWORD, DWORD> selection(HWND box) {
    DWORD start = 99;
    DWORD end = 99;
    SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

} // namespace testsupport
