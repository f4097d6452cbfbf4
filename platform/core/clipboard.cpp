// The controls' clipboard, handed to the current display; see clipboard.h.
#include "clipboard.h"

#include "display/display.h"
#include "layer_state.h"
#include "text/code_page.h"

namespace platform {

void setClipboardText(const std::string& text) {
    display().setClipboardText(codepage::toUtf8(text));
}

std::string clipboardText(std::size_t maximumCharacters) {
    std::string text = codepage::fromUtf8(display().clipboardText(maximumCharacters));
    if (text.size() > maximumCharacters) text.resize(maximumCharacters);
    return text;
}

std::string pastedText(HWND window, std::size_t maximumCharacters) {
    const PasteBeingHandled& paste = layer().queue.pasteBeingHandled;
    if (window && paste.window == window) return paste.text.substr(0, maximumCharacters);
    return clipboardText(maximumCharacters);
}

} // namespace platform
