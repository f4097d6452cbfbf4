// The small system services: system colours, the stock cursor, the ANSI code page, the
// common-controls and component-runtime start-up calls, and the notification area, which our
// displays do not have.
#include "layer_state.h"
#include "text/code_page.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <utility>
#include <windows.h>

DWORD WINAPI GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    default: return RGB(240, 240, 240); // COLOR_BTNFACE, and the face for every other part
    }
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // Only the stock cursors exist; the displays draw their own arrow and I-beam.
    if (instance || !IS_INTRESOURCE(name)) return nullptr;
    if (name != IDC_ARROW && name != IDC_IBEAM) return nullptr;
    return reinterpret_cast<HCURSOR>(std::uintptr_t{0x10000} +
                                     reinterpret_cast<std::uintptr_t>(name));
}

// The progress bar class exists from the start here, so there is nothing left to set up.
UINT WINAPI GetACP(void) {
    return platform::codepage::activeCodePage();
}

void WINAPI InitCommonControls(void) {}

// The layer has one thread of windows, so "once per thread" is once per layer.
HRESULT WINAPI CoInitialize(LPVOID) {
    return std::exchange(platform::layer().componentRuntimeStarted, true) ? S_FALSE : S_OK;
}

BOOL WINAPI Shell_NotifyIconA(DWORD, NOTIFYICONDATAA*) {
    return FALSE;
}
