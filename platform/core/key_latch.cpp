// The retrieved-key latch; see key_latch.h. Only the message retrieved last can hold it, so
// it is one key code: set by a key-down message from input, cleared by whatever comes next.
#include "key_latch.h"

#include "layer_state.h"

namespace platform {

void latchRetrievedMessage(const MSG& message, bool fromInput) {
    const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    layer().keyboard.latchedKey = fromInput && keyDown ? static_cast<int>(message.wParam) : 0;
}

bool isKeyLatched(int virtualKey) {
    const int latchedKey = layer().keyboard.latchedKey;
    return latchedKey != 0 && latchedKey == virtualKey;
}

} // namespace platform
