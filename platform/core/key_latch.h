// The retrieved-key latch: a key whose key-down message the program has just retrieved counts
// as down until the program retrieves its next message, even when the display says the key
// is already up (press and release arrived together, or a display that cannot tell releases
// at all). Polling GetAsyncKeyState right after a key-down message so never misses the press.
#pragma once

#include <windows.h>

namespace platform {

// Called for every message GetMessageA or PeekMessageA(PM_REMOVE) retrieves; fromInput says
// the message was made from display input (a posted WM_KEYDOWN presses no key).
void latchRetrievedMessage(const MSG& message, bool fromInput);
bool isKeyLatched(int virtualKey);

} // namespace platform
