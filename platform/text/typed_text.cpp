// See typed_text.h.
#include "text/typed_text.h"

#include "text/control_characters.h"

#include <windows.h>

namespace platform {

std::string typedText(int virtualKey, TypingKeys held, std::string_view keyboardText) {
    switch (virtualKey) {
    case VK_BACK: return held.control ? "\x7F" : "\b";
    case VK_TAB: return held.control ? "" : "\t";
    case VK_RETURN: return held.control ? "\n" : "\r";
    case VK_ESCAPE: return "\x1B";
    case VK_SPACE: return " ";
    default: break;
    }
    // Ctrl with Alt is a layout's third level, so only Ctrl without Alt takes the control-code
    // paths below.
    const bool controlAlone = held.control && !held.alt;
    if (controlAlone && isLetterKey(virtualKey)) return std::string(1, controlCodeOfLetter(virtualKey));
    std::string text;
    for (const char character : keyboardText) {
        // UTF-8's multi-byte sequences never hold a byte below 0x80, so bytes will do.
        const auto byte = static_cast<unsigned char>(character);
        // Ctrl alone keeps the keyboard's codes from 0x01 to 0x1F, such as Escape for Ctrl+[, but
        // not DEL or any printable byte.
        const bool controlCode = byte >= 0x01 && byte <= 0x1F;
        // Without Ctrl alone, every byte that isControlCharacter flags is dropped and all others
        // are kept.
        if (controlAlone ? controlCode : !isControlCharacter(byte)) text += character;
    }
    return text;
}

} // namespace platform
