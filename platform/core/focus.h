// Keyboard focus, mouse capture and the thread's key state, as the rest of the core resets and
// feeds them.
#pragma once

namespace platform {

// A key went down or up in the input this thread is given: GetKeyState follows it.
void recordKeyTransition(int virtualKey, bool down);
void resetFocus();

} // namespace platform
