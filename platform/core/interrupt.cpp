// See interrupt.h.
#include "interrupt.h"

#include <windows.h>

namespace platform {
namespace {

// EM_GETSEL answers 0 from a window that is not an edit box, which counts as nothing
// selected: Ctrl+C on the heart ends the program too.
bool focusHasSelection() {
    const HWND focus = GetFocus();
    if (!focus) return false;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return start != end;
}

} // namespace

DisplayEvent keyOfInterrupt(const DisplayEvent& interrupt) {
    DisplayEvent key = interrupt;
    key.kind = EventKind::KeyDown;
    key.virtualKey = focusHasSelection() ? 'C' : VK_ESCAPE;
    key.text.clear(); // the core types what each key types
    return key;
}

} // namespace platform
