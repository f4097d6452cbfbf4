// Latin-1 is Unicode's first 256 characters, so each byte is its own character.
#include "latin1.h"

#include "text/utf8.h"

namespace platform::x11 {

std::string latin1FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t character : utf8::decode(utf8))
        out += character <= 0xFF ? static_cast<char>(character) : '?';
    return out;
}

std::string utf8FromLatin1(std::string_view latin1Text) {
    std::string out;
    out.reserve(latin1Text.size() * 2);
    for (const char byte : latin1Text)
        utf8::append(out, static_cast<unsigned char>(byte));
    return out;
}

} // namespace platform::x11
