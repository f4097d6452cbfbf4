// The caret of the edit box with the focus, told to the display of its top-level window: an
// input method puts what it composes there (the platform's IME follows the system caret the
// same way).
#pragma once

#include "drawing/geometry.h"

#include <windows.h>

namespace platform {

// caret: where it is drawn, in the window's client coordinates.
void showTextCaret(HWND window, const Rect& caret);
// The window no longer shows a caret (it lost the focus).
void hideTextCaret(HWND window);

} // namespace platform
