// Text crosses our Win32 API as 8-bit characters in the ANSI code page, which the platform
// takes from the system locale (locale_code_page.h). These conversions are the one place where
// that code page meets Unicode: keyboard, clipboard, terminal and command-line input come in
// through them, and drawing, titles and the accessibility text go out through them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::codepage {

// The single-byte Windows code pages the layer knows, in ascending order: 1250 Central
// European, 1251 Cyrillic, 1252 Western, 1253 Greek, 1254 Turkish, 1257 Baltic.
std::span<const unsigned> knownCodePages();
bool isKnown(unsigned codePage);
// "1250, 1251, 1252, 1253, 1254, 1257", for messages.
std::string knownCodePageList();

// The code page every conversion below uses; 1252 until the program chooses. An unknown
// number is ignored (the caller checks with isKnown first).
void useCodePage(unsigned codePage);
unsigned activeCodePage();

// The Unicode character a byte stands for. A byte the code page leaves unassigned maps to the
// C1 control of the same value when it is in 0x80-0x9F, as the usual "best fit" tables do,
// and to U+FFFD above that.
char32_t toUnicode(unsigned char byte);

// The byte for a Unicode character, or '?' when the code page cannot hold it.
char fromUnicode(char32_t character);

// Converts UTF-8 text; a character the code page cannot hold, or a malformed sequence,
// becomes '?'.
std::string fromUtf8(std::string_view utf8);

// Like fromUtf8, but answers nothing when the text is not valid UTF-8.
std::optional<std::string> fromUtf8Strict(std::string_view utf8);

std::string toUtf8(std::string_view codePageText);

// The characters the text stands for, one for each byte, as the controls draw and measure them.
std::u32string toCharacters(std::string_view codePageText);

} // namespace platform::codepage
