// The thread's key state, as the queue feeds it from the key messages it hands out.
#pragma once

#include "display/display.h"

#include <windows.h>

namespace platform {

// A key message made from display input has been retrieved: GetKeyState follows its key, and
// Shift, Ctrl and Alt as they were when it was pressed (a display may report modifiers with a
// key rather than as keys of their own), however many keys came after it.
void recordRetrievedKey(const MSG& message, ModifierKeys modifiers);

} // namespace platform
