// The terminal's character set as the locale in the environment decides it, installed or not:
// a locale that is only named still gives the set its name spells out, as the code page
// follows the same name's language.
#include "display/terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace platform::terminal {
namespace {

struct LocaleCase {
    const char* locale; // none of them generated here but C.UTF-8
    const char* text;   // UTF-8
    std::string shown;  // in the terminal's bytes
};

TEST(TerminalCharsetOfTheLocale, IsTheSetTheNameSpellsOutWhenTheLocaleIsMissing) {
    const LocaleCase cases[] = {
        {"de_DE.ISO-8859-1", "Zo\xC3\xAB", "Zo\xEB"},
        {"de_DE.ISO-8859-15@euro", "\xE2\x82\xAC", "\xA4"},
        {"ru_RU.KOI8-R", "\xD0\x9D\xD0\xB0", "\xEE\xC1"},
        {"de_DE.utf8", "Zo\xC3\xAB", "Zo\xC3\xAB"},
        {"C.UTF-8", "Zo\xC3\xAB", "Zo\xC3\xAB"},
        // Nothing to go on: the smallest set every terminal shows.
        {"de_DE", "Zo\xC3\xAB", "Zo?"},
        {"de_DE.NO-SUCH-SET", "Zo\xC3\xAB", "Zo?"},
    };
    for (const auto& each : cases) {
        setenv("LC_ALL", each.locale, 1);
        TerminalCharset charset(localeCodeset());
        EXPECT_EQ(charset.fromUtf8(each.text), each.shown) << each.locale;
    }
    unsetenv("LC_ALL");
    std::setlocale(LC_CTYPE, "C");
}

} // namespace
} // namespace platform::terminal
