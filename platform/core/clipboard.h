// The clipboard as the controls see it: text in the ANSI code page, kept by whichever display the
// layer uses. The controls go through here, so that only the core knows the display.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

void setClipboardText(const std::string& text);
// No more than maximumCharacters are needed: a display may stop reading a larger clipboard.
std::string clipboardText(std::size_t maximumCharacters);

} // namespace platform
