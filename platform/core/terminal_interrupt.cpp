// See terminal_interrupt.h.
#include "terminal_interrupt.h"

#include "layer_state.h"

#include <windows.h>

namespace platform {
namespace {

constexpr char endOfText = 0x03; // what Ctrl+C types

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

DisplayEvent withTerminalInterrupt(const DisplayEvent& event) {
    const bool interrupt = event.kind == EventKind::KeyDown && event.text.size() == 1 &&
                           event.text[0] == endOfText && !event.alt;
    if (!interrupt || layer().textMeasure->medium() != Medium::Cells || focusHasSelection())
        return event;
    DisplayEvent escape = event;
    escape.virtualKey = VK_ESCAPE;
    escape.text.assign(1, static_cast<char>(VK_ESCAPE));
    return escape;
}

} // namespace platform
