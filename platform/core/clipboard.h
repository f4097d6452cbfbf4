// The clipboard as the controls see it: text in the ANSI code page, kept by whichever display the
// layer uses. The controls go through here, so that only the core knows the display.
#pragma once

#include <cstddef>
#include <string>
#include <windows.h>

namespace platform {

void setClipboardText(const std::string& text);
// No more than maximumCharacters are needed: a display may stop reading a larger clipboard.
std::string clipboardText(std::size_t maximumCharacters);
// What WM_PASTE pastes into the window: while a paste from the display (a terminal's) is
// dispatched to it, the text pasted, which never passes through the clipboard; otherwise the
// clipboard's text. At most maximumCharacters.
std::string pastedText(HWND window, std::size_t maximumCharacters);

} // namespace platform
