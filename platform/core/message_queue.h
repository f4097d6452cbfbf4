// The thread's message queue, as the rest of the core feeds it: input turned into messages,
// characters that TranslateMessage makes, and the flush when a window is destroyed.
#pragma once

#include "display/display.h"

#include <string>
#include <windows.h>

namespace platform {

// Queues a message made from display input; it waits behind the posted messages. A key
// press carries the characters it made.
void queueInput(const MSG& message, ModifierKeys modifiers, std::string text = {});
// Forgets the queued messages of a destroyed window.
void discardMessagesFor(HWND window);

} // namespace platform
