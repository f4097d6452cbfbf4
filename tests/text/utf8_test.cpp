// UTF-8 as every display hands it over: whole characters, the malformed kinds, text that ends
// inside a character, and cutting on a character's boundary.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::utf8::Decoding;

TEST(Utf8, DecodesTheFirstCharacterOrSaysWhatIsWrong) {
    const struct {
        const char* name;
        std::string text;
        Decoding status;
        char32_t character;
        std::size_t length;
    } cases[] = {
        {"ASCII", "Ab", Decoding::Character, U'A', 1},
        {"two bytes", "\xC3\xAB!", Decoding::Character, U'\u00EB', 2},
        {"three bytes", "\xE2\x82\xAC", Decoding::Character, U'\u20AC', 3},
        {"four bytes", "\xF0\x9F\x98\x80", Decoding::Character, U'\U0001F600', 4},
        {"the largest", "\xF4\x8F\xBF\xBF", Decoding::Character, U'\U0010FFFF', 4},
        {"NUL is a character", std::string(1, '\0'), Decoding::Character, 0, 1},
        {"a lone continuation byte", "\x80" "A", Decoding::Malformed, 0, 1},
        {"an overlong two-byte lead", "\xC0\x80", Decoding::Malformed, 0, 1},
        {"a lead beyond the range", "\xF5\x80\x80\x80", Decoding::Malformed, 0, 1},
        {"an overlong three-byte form", "\xE0\x80\xAF", Decoding::Malformed, 0, 3},
        {"a surrogate", "\xED\xA0\x80", Decoding::Malformed, 0, 3},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", Decoding::Malformed, 0, 4},
        {"a sequence broken off takes what fitted", "\xE2\x82" "A", Decoding::Malformed, 0, 2},
        {"ends inside a character", "\xE2\x82", Decoding::Unfinished, 0, 2},
        {"ends after a lead byte", "\xF0", Decoding::Unfinished, 0, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const platform::utf8::Decoded decoded = platform::utf8::decodeFirst(each.text);
        EXPECT_EQ(decoded.status, each.status);
        EXPECT_EQ(decoded.length, each.length);
        if (each.status == Decoding::Character) {
            EXPECT_EQ(decoded.character, each.character);
        }
    }
}

TEST(Utf8, EncodesEveryLengthAndReplacesWhatIsNoCharacter) {
    EXPECT_EQ(platform::utf8::encode(U'A'), "A");
    EXPECT_EQ(platform::utf8::encode(U'\u00EB'), "\xC3\xAB");
    EXPECT_EQ(platform::utf8::encode(U'\u07FF'), "\xDF\xBF");
    EXPECT_EQ(platform::utf8::encode(U'\u0800'), "\xE0\xA0\x80");
    EXPECT_EQ(platform::utf8::encode(U'\u20AC'), "\xE2\x82\xAC");
    EXPECT_EQ(platform::utf8::encode(U'\U00010000'), "\xF0\x90\x80\x80");
    EXPECT_EQ(platform::utf8::encode(0x110000), "\xEF\xBF\xBD");
}

TEST(Utf8, DecodingWholeTextReplacesEachBadSequenceOnce) {
    EXPECT_EQ(platform::utf8::decode("Zo\xC3\xAB"), U"Zo\u00EB");
    EXPECT_EQ(platform::utf8::decode("a\xE2\x82" "b\xFF\xC3"), U"a\uFFFDb\uFFFD\uFFFD");
    EXPECT_EQ(platform::utf8::decode(""), U"");
}

TEST(Utf8, CutsOnlyOnACharactersBoundary) {
    const struct {
        const char* name;
        std::string text;
        std::string withoutCut;
    } cut[] = {
        {"whole", "Zo\xC3\xAB", "Zo\xC3\xAB"},
        {"cut after a lead", "Zo\xC3", "Zo"},
        {"cut inside four bytes", "a\xF0\x9F\x98", "a"},
        {"stray continuation bytes stay for the reader to reject", "a\x80\x80", "a\x80\x80"},
        {"empty", "", ""},
    };
    for (const auto& each : cut) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(platform::utf8::withoutCutCharacter(each.text), each.withoutCut);
    }
    EXPECT_EQ(platform::utf8::firstCharacters("Zo\xC3\xAB" "e", 3), "Zo\xC3\xAB");
    EXPECT_EQ(platform::utf8::firstCharacters("Zo\xC3\xAB", 2), "Zo");
    EXPECT_EQ(platform::utf8::firstCharacters("Zo", 10), "Zo");
    EXPECT_EQ(platform::utf8::firstCharacters("Zo", 0), "");
}

} // namespace
