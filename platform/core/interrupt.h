// An interrupt: Ctrl+C in a terminal, which there ends nearly every program. With nothing
// selected in the focused control it ends ours as Escape does; with a selection it stays the
// edit box's copy. In a window Ctrl+C is only copy, as on the platform, where the Windows
// program gets no other meaning for it and a window has its close button; so only a display
// that shows a terminal sends one.
#pragma once

#include "display/display.h"

namespace platform {

// The key press the interrupt stands for: Escape's, or Ctrl+C's when the focus holds a
// selection.
DisplayEvent keyOfInterrupt(const DisplayEvent& interrupt);

} // namespace platform
