// Display input becomes messages here, and only here: key messages for the focused window,
// mouse messages for the window under the pointer (or the one that captured the mouse).
#pragma once

#include "display/display.h"

namespace platform {

void deliver(const DisplayEvent& event);
void resetInput();

} // namespace platform
