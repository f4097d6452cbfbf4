// See utf8.h.
#include "text/utf8.h"

namespace platform::utf8 {
namespace {

constexpr char32_t replacement = U'\uFFFD';

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The bytes a sequence starting with this byte has; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0; // a continuation byte, or an overlong two-byte lead
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    // F4 is the last lead byte whose sequences can stay at or below U+10FFFF; F5 and above could
    // only start larger values.
    if (lead < 0xF5) return 4;
    return 0;
}

} // namespace

Decoded decodeFirst(std::string_view text) {
    // text[0] is read without a check, so callers pass non-empty text, as decode, firstCharacters
    // and withoutCutCharacter do through their own loop and length conditions.
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = sequenceLength(lead);
    if (length == 0) return {Decoding::Malformed, 0, 1};
    if (length == 1) return {Decoding::Character, lead, 1};
    // Both tables are indexed by sequence length: the payload bits the lead byte keeps, and the
    // smallest value that length may carry. E0 80 80 assembles 0, which is below 0x800, so it is
    // Malformed with length 3.
    constexpr char32_t leadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t character = lead & leadBits[length];
    std::size_t taken = 1;
    for (; taken < length; ++taken) {
        // Running out of bytes before the last continuation is Unfinished rather than Malformed,
        // which is how withoutCutCharacter tells a cut character from a bad one.
        if (taken == text.size()) return {Decoding::Unfinished, 0, taken};
        const auto next = static_cast<unsigned char>(text[taken]);
        // The non-continuation byte is not counted in taken, so the next decode starts at it.
        if (!isContinuation(next)) return {Decoding::Malformed, 0, taken};
        character = character << 6 | (next & 0x3F);
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    if (character < smallest[length] || character > 0x10FFFF || surrogate)
        return {Decoding::Malformed, 0, length};
    return {Decoding::Character, character, length};
}

void append(std::string& out, char32_t character) {
    // Values beyond the Unicode range are written as U+FFFD.
    if (character > 0x10FFFF) character = replacement;
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | character >> 6);
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xE0 | character >> 12);
        out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | character >> 18);
        out += static_cast<char>(0x80 | (character >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

std::string encode(char32_t character) {
    std::string out;
    append(out, character);
    return out;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    // Each step takes at least one byte and adds one character, so the text's byte count is an
    // upper bound.
    out.reserve(text.size());
    while (!text.empty()) {
        const Decoded first = decodeFirst(text);
        // length is at least 1 for every status, so the loop always advances, and each bad run
        // becomes exactly one U+FFFD.
        out += first.status == Decoding::Character ? first.character : replacement;
        text.remove_prefix(first.length);
    }
    return out;
}

std::string_view withoutCutCharacter(std::string_view text) {
    std::size_t lead = text.size();
    // Steps back over at most four trailing continuation bytes to reach the byte where the last
    // sequence would start. For "A" E2 82 it stops at E2, and the Unfinished decode there trims
    // the text to "A".
    while (lead > 0 && text.size() - lead < 4 && isContinuation(static_cast<unsigned char>(text[lead - 1])))
        --lead;
    // Empty text, or text made only of continuation bytes, has no lead byte to judge and is
    // returned whole.
    if (lead == 0) return text;
    const Decoded last = decodeFirst(text.substr(lead - 1));
    return last.status == Decoding::Unfinished ? text.substr(0, lead - 1) : text;
}

std::string_view firstCharacters(std::string_view text, std::size_t maximumCharacters) {
    std::size_t position = 0;
    for (std::size_t count = 0; count < maximumCharacters && position < text.size(); ++count)
        position += decodeFirst(text.substr(position)).length;
    return text.substr(0, position);
}

} // namespace platform::utf8
