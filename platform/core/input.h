// Display input becomes messages here, and only here: key messages for the focused window,
// mouse messages for the window under the pointer (or the one that captured the mouse).
#pragma once

#include "display/display.h"

namespace platform {

void deliver(const DisplayEvent& event);
// The window a click at this point of the top-level window's client area would reach.
HWND windowAt(HWND topLevel, Point point);

} // namespace platform
