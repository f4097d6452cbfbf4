// Latin-1 is Unicode's first 256 characters, so both directions go through the ANSI code
// page's Unicode mapping one byte at a time.
#include "latin1.h"

#include "text/code_page.h"

namespace platform::x11 {

std::string latin1FromCodePage(std::string_view codePageText) {
    std::string out;
    out.reserve(codePageText.size());
    for (const char byte : codePageText) {
        const char32_t character = codepage::toUnicode(static_cast<unsigned char>(byte));
        out += character <= 0xFF ? static_cast<char>(character) : '?';
    }
    return out;
}

std::string codePageFromLatin1(std::string_view latin1Text) {
    std::string out;
    out.reserve(latin1Text.size());
    for (const char byte : latin1Text)
        out += codepage::fromUnicode(static_cast<unsigned char>(byte));
    return out;
}

} // namespace platform::x11
