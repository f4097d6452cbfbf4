// The code page 1252 conversions that typed text and velmora-score's arguments go through:
// characters the code page holds, characters it cannot hold, and malformed UTF-8.
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace platform::codepage;

struct ConversionCase {
    const char* why;
    std::string utf8;
    std::optional<std::string> strict; // nothing: not valid UTF-8
    std::string lenient;
};

TEST(CodePage1252, ConvertsFromUtf8) {
    const ConversionCase cases[] = {
        {"ASCII", "Alice", "Alice", "Alice"},
        {"e with diaeresis, two bytes", "Zo\xC3\xAB", "Zo\xEB", "Zo\xEB"},
        {"euro sign, from the 0x80-0x9F table", "\xE2\x82\xAC", "\x80", "\x80"},
        {"Y with diaeresis, the table's last entry", "\xC5\xB8", "\x9F", "\x9F"},
        {"a CJK character the code page cannot hold", "\xE6\x9D\x8E", "?", "?"},
        {"a four-byte character is one question mark", "\xF0\x9F\x98\x80", "?", "?"},
        {"a byte that never starts a character", "a\377b", std::nullopt, "a?b"},
        {"a sequence cut short does not swallow the next character", "\xE2\x82x", std::nullopt,
         "?x"},
        {"a lone continuation byte", "\x80", std::nullopt, "?"},
        {"a surrogate", "\xED\xA0\x80", std::nullopt, "?"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, "?"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(fromUtf8Strict(test.utf8), test.strict) << test.why;
        EXPECT_EQ(fromUtf8(test.utf8), test.lenient) << test.why;
    }
}

TEST(CodePage1252, EveryAssignedByteSurvivesTheRoundTripThroughUtf8) {
    for (int value = 0; value < 256; ++value) {
        if (value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D)
            continue; // unassigned in the code page
        const std::string byte(1, static_cast<char>(value));
        EXPECT_EQ(fromUtf8Strict(toUtf8(byte)), byte) << "byte " << value;
    }
    EXPECT_EQ(toUtf8("Zo\xEB \x80"), "Zo\xC3\xAB \xE2\x82\xAC");
}

} // namespace
