// Keyboard focus, mouse capture and the thread's key state, as the rest of the core feeds them.
#pragma once

#include <windows.h>

namespace platform {

// A key message made from display input has been retrieved: GetKeyState follows its key, and
// Shift, Ctrl and Alt as the display knows them (a display may report modifiers with a key
// rather than as keys of their own).
void recordRetrievedKey(const MSG& message);

} // namespace platform
