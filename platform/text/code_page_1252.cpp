// Code page 1252 <-> Unicode. Bytes 0x00-0x7F and 0xA0-0xFF are the Unicode characters of
// the same value; only 0x80-0x9F need a table.
#include "code_page_1252.h"

#include <array>
#include <cstdint>

namespace platform::codepage {
namespace {

// 0x80-0x9F; the unassigned 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their own value.
constexpr std::array<char32_t, 32> upperControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at text[position]; answers the character and advances
// position, or answers nothing (and skips one byte) for a malformed sequence.
std::optional<char32_t> decodeOne(std::string_view text, std::size_t& position) {
    const auto lead = static_cast<unsigned char>(text[position++]);
    if (lead < 0x80) return lead;
    int continuation = 0;
    char32_t character = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        continuation = 1, character = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation = 2, character = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation = 3, character = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    for (int i = 0; i < continuation; ++i) {
        if (position >= text.size()) return std::nullopt;
        const auto next = static_cast<unsigned char>(text[position]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        character = (character << 6) | (next & 0x3F);
        ++position;
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    if (character < smallest || character > 0x10FFFF || surrogate) return std::nullopt;
    return character;
}

void appendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

} // namespace

char32_t toUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return upperControlRange[byte - 0x80];
    return byte;
}

char fromUnicode(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    for (std::size_t i = 0; i < upperControlRange.size(); ++i)
        if (upperControlRange[i] == character) return static_cast<char>(0x80 + i);
    return '?';
}

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t position = 0; position < utf8.size();) {
        const auto character = decodeOne(utf8, position);
        out += character ? fromUnicode(*character) : '?';
    }
    return out;
}

std::optional<std::string> fromUtf8Strict(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t position = 0; position < utf8.size();) {
        const auto character = decodeOne(utf8, position);
        if (!character) return std::nullopt;
        out += fromUnicode(*character);
    }
    return out;
}

std::string toUtf8(std::string_view codePageText) {
    std::string out;
    out.reserve(codePageText.size() * 2);
    for (const char byte : codePageText)
        appendUtf8(out, toUnicode(static_cast<unsigned char>(byte)));
    return out;
}

} // namespace platform::codepage
