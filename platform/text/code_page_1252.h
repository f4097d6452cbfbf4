// Text crosses our Win32 API as 8-bit characters in code page 1252. These conversions are
// the one place where that code page meets Unicode: keyboard, clipboard, terminal and
// command-line input come in through them, and drawing goes out through them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::codepage {

// The Unicode character a code page 1252 byte stands for; the five unassigned bytes map to
// the C1 control of the same value, as the usual "best fit" tables do.
char32_t toUnicode(unsigned char byte);

// The code page 1252 byte for a Unicode character, or '?' when the code page cannot hold it.
char fromUnicode(char32_t character);

// Converts UTF-8 text; a character the code page cannot hold, or a malformed sequence,
// becomes '?'.
std::string fromUtf8(std::string_view utf8);

// Like fromUtf8, but answers nothing when the text is not valid UTF-8.
std::optional<std::string> fromUtf8Strict(std::string_view utf8);

std::string toUtf8(std::string_view codePageText);

} // namespace platform::codepage
