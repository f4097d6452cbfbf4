#include "typed_text.h"

#include <windows.h>

namespace platform {

std::string typedText(int virtualKey, bool control, std::string_view codePageText) {
    switch (virtualKey) {
    case VK_BACK: return control ? "" : "\b";
    case VK_TAB: return control ? "" : "\t";
    case VK_RETURN: return control ? "" : "\r";
    case VK_ESCAPE: return "\x1B";
    default: break;
    }
    std::string text;
    for (const char character : codePageText) {
        const auto byte = static_cast<unsigned char>(character);
        const bool controlCode = byte < 0x20 || byte == 0x7F;
        const bool controlLetter = control && byte >= 0x01 && byte <= 0x1F;
        if (!controlCode || controlLetter) text += character;
    }
    return text;
}

} // namespace platform
