// Ctrl+C in a terminal: there it ends nearly every program, so with nothing selected in the
// focused control it ends ours as Escape does; with a selection it stays the edit box's copy.
// In a window Ctrl+C is only copy, as on the platform, where the Windows program gets no
// other meaning for it and a window has its close button.
#pragma once

#include "display/display.h"

namespace platform {

// The event as it is to be queued: Ctrl+C's press becomes Escape's when the display shows
// cells and the focus holds no selection; every other event is answered unchanged.
DisplayEvent withTerminalInterrupt(const DisplayEvent& event);

} // namespace platform
