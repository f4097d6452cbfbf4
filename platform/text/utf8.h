// UTF-8, the one encoding below our A functions: what every display hands the core and takes
// from it, and what the code pages convert to and from. Its rules live here alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

enum class Decoding {
    Character, // a whole, valid character
    Malformed, // bytes that no valid character begins with or continues into
    Unfinished, // the text ends inside a character that more bytes could still complete
};

struct Decoded {
    Decoding status = Decoding::Malformed;
    char32_t character = 0; // when status is Character
    // The bytes taken: the character's; for malformed text the lead byte and the continuation
    // bytes after it that still fitted, so that one bad sequence stands for one character; for
    // an unfinished one, what there is of it.
    std::size_t length = 0;
};

// The first character of non-empty text. Overlong forms, surrogates and anything beyond
// U+10FFFF are malformed, as are the lead bytes C0, C1 and F5-FF, which begin nothing valid.
Decoded decodeFirst(std::string_view text);

void append(std::string& out, char32_t character);
std::string encode(char32_t character);

// The characters of the text; each malformed sequence and an unfinished end become U+FFFD.
std::u32string decode(std::string_view text);

// Text kept up to a byte count may end inside a character: the text without that cut part,
// which would otherwise read as a bad sequence.
std::string_view withoutCutCharacter(std::string_view text);

// Text cut at no more than maximumCharacters characters, on a character's boundary.
std::string_view firstCharacters(std::string_view text, std::size_t maximumCharacters);

} // namespace platform::utf8
