// The controls' clipboard, handed to the current display; see clipboard.h.
#include "clipboard.h"

#include "display/display.h"

namespace platform {

void setClipboardText(const std::string& text) {
    display().setClipboardText(text);
}

std::string clipboardText(std::size_t maximumCharacters) {
    return display().clipboardText(maximumCharacters);
}

} // namespace platform
