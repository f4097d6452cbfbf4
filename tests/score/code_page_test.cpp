// The code page conversions that typed text, the clipboard, the terminal, the accessibility
// text and velmora-score's arguments go through: every byte of every code page against glibc's
// iconv, characters a code page cannot hold, malformed UTF-8, and the locale that picks one.
#include "text/code_page.h"
#include "text/locale_code_page.h"
#include "text/locale_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iconv.h>
#include <optional>
#include <string>
#include <utility>

namespace {

using namespace platform::codepage;

// Restores 1252 after a test that chose another.
class CodePageTest : public ::testing::Test {
protected:
    void TearDown() override { useCodePage(1252); }
};

// What glibc's iconv makes of one byte in a code page, or nothing when it calls the byte
// unassigned.
std::optional<char32_t> iconvUnicode(unsigned codePage, unsigned char byte) {
    const iconv_t converter = iconv_open("UTF-32LE", ("CP" + std::to_string(codePage)).c_str());
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << codePage;
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* input = &in;
    char* output = out;
    std::size_t inputLeft = 1;
    std::size_t outputLeft = sizeof out;
    const bool converted = iconv(converter, &input, &inputLeft, &output, &outputLeft) == 0;
    iconv_close(converter);
    if (!converted || outputLeft != 4) return std::nullopt;
    return static_cast<char32_t>(static_cast<unsigned char>(out[0]) |
                                 static_cast<unsigned char>(out[1]) << 8 |
                                 static_cast<unsigned char>(out[2]) << 16);
}

TEST_F(CodePageTest, EveryByteOfEveryCodePageAgreesWithIconvAndSurvivesTheRoundTrip) {
    ASSERT_EQ(knownCodePageList(), "1250, 1251, 1252, 1253, 1254, 1257");
    for (const unsigned codePage : knownCodePages()) {
        useCodePage(codePage);
        ASSERT_EQ(activeCodePage(), codePage);
        for (int value = 0; value < 256; ++value) {
            const auto byte = static_cast<unsigned char>(value);
            const auto expected = iconvUnicode(codePage, byte);
            const std::string text(1, static_cast<char>(byte));
            if (expected) {
                EXPECT_EQ(toUnicode(byte), *expected) << codePage << " byte " << value;
                EXPECT_EQ(fromUtf8Strict(toUtf8(text)), text) << codePage << " byte " << value;
            } else {
                // Unassigned: the C1 control of its value below 0xA0, else U+FFFD.
                EXPECT_EQ(toUnicode(byte), value < 0xA0 ? char32_t(value) : U'\uFFFD')
                    << codePage << " byte " << value;
            }
        }
    }
}

TEST_F(CodePageTest, EachCodePageHoldsItsOwnLettersAndNotTheOthers) {
    useCodePage(1250);
    EXPECT_EQ(fromUtf8("\xC5\x81ukasz"), "\xA3ukasz"); // L with stroke
    EXPECT_EQ(fromUtf8("\xD0\x9D"), "?");              // Cyrillic En
    useCodePage(1251);
    EXPECT_EQ(fromUtf8("\xD0\x9D\xD0\xB0"), "\xCD\xE0"); // En, a
    EXPECT_EQ(fromUtf8("\xC5\x81"), "?");
    EXPECT_EQ(toUtf8("\xCD\xE0"), "\xD0\x9D\xD0\xB0");
    useCodePage(1252);
    EXPECT_EQ(fromUtf8("\xC5\x81ukasz"), "?ukasz");
    useCodePage(874); // not known: nothing changes
    EXPECT_EQ(activeCodePage(), 1252u);
}

struct ConversionCase {
    const char* why;
    std::string utf8;
    std::optional<std::string> strict; // nothing: not valid UTF-8
    std::string lenient;
};

TEST_F(CodePageTest, ConvertsFromUtf8) {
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

TEST_F(CodePageTest, Code1252LeavesFiveBytesUnassigned) {
    for (int value = 0; value < 256; ++value) {
        if (value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D)
            continue; // unassigned in the code page
        const std::string byte(1, static_cast<char>(value));
        EXPECT_EQ(fromUtf8Strict(toUtf8(byte)), byte) << "byte " << value;
    }
    EXPECT_EQ(toUtf8("Zo\xEB \x80"), "Zo\xC3\xAB \xE2\x82\xAC");
}

struct LocaleCase {
    const char* locale;
    unsigned codePage;
};

TEST(LocaleCodePage, FollowsTheLanguageAndTheScriptOfTheLocale) {
    const LocaleCase cases[] = {
        {"pl_PL.UTF-8", 1250},  {"cs_CZ", 1250},       {"hu_HU.ISO-8859-2", 1250},
        {"sr_RS@latin", 1250},  {"sr_RS.UTF-8", 1251}, {"ru_RU.UTF-8", 1251},
        {"uk_UA", 1251},        {"bg_BG.UTF-8", 1251}, {"uz_UZ@cyrillic", 1251},
        {"uz_UZ.UTF-8", 1254},  {"el_GR.UTF-8", 1253}, {"tr_TR.UTF-8", 1254},
        {"lt_LT.UTF-8", 1257},  {"lv_LV", 1257},       {"et_EE.UTF-8", 1257},
        {"en_US.UTF-8", 1252},  {"de_DE@euro", 1252},  {"C", 1252},
        {"C.UTF-8", 1252},      {"POSIX", 1252},       {"", 1252},
        {"he_IL.UTF-8", 1252},  {"ar_EG.UTF-8", 1252}, {"th_TH.UTF-8", 1252},
        {"vi_VN", 1252},        {"ja_JP.UTF-8", 1252}, {"zh_CN.UTF-8", 1252},
        {"ko_KR.EUC-KR", 1252}, {"plx_XX", 1252},
    };
    for (const auto& test : cases)
        EXPECT_EQ(codePageOfLocale(test.locale), test.codePage) << test.locale;
}

TEST(LocaleCodePage, CodesetIsWhatTheNameSpellsOutBetweenTheDotAndTheModifier) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.ISO-8859-1", "ISO-8859-1"},
        {"de_DE.ISO-8859-15@euro", "ISO-8859-15"},
        {"ru_RU.KOI8-R", "KOI8-R"},
        {"C.UTF-8", "UTF-8"},
        {"sr_RS@latin", ""},
        {"de_DE", ""},
        {"C", ""},
        {"", ""},
    };
    for (const auto& [locale, codeset] : cases)
        EXPECT_EQ(platform::locale::codesetOf(locale), codeset) << locale;
}

TEST(LocaleCodePage, TakesTheVariableThenLcAllThenLcCtypeThenLang) {
    const char* names[] = {"VELMORA_CODE_PAGE", "LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* name : names)
        unsetenv(name);
    EXPECT_EQ(codePageOfEnvironment().codePage, 1252u);
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(codePageOfEnvironment().codePage, 1251u);
    setenv("LC_CTYPE", "el_GR.UTF-8", 1);
    EXPECT_EQ(codePageOfEnvironment().codePage, 1253u);
    setenv("LC_ALL", "pl_PL.UTF-8", 1);
    EXPECT_EQ(codePageOfEnvironment().codePage, 1250u);
    setenv("VELMORA_CODE_PAGE", "1257", 1);
    EXPECT_EQ(codePageOfEnvironment().codePage, 1257u);
    for (const char* wrong : {"1255", "12500", "x", "1251 ", "-1251"}) {
        setenv("VELMORA_CODE_PAGE", wrong, 1);
        EXPECT_EQ(codePageOfEnvironment().problem,
                  "VELMORA_CODE_PAGE is \"" + std::string(wrong) +
                      "\"; it must be one of 1250, 1251, 1252, 1253, 1254, 1257")
            << wrong;
    }
    for (const char* name : names)
        unsetenv(name);
}

} // namespace
