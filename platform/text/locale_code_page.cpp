// The locale -> code page table of locale_code_page.h.
#include "locale_code_page.h"

#include "code_page.h"
#include "locale_name.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

namespace platform::codepage {
namespace {

struct LanguageCodePage {
    std::string_view language; // ISO 639 code, as the locale name starts
    std::string_view modifier; // after '@'; empty matches any
    unsigned codePage;
};

// Script modifiers first: they decide for the languages written in two scripts.
constexpr std::array<LanguageCodePage, 30> languages = {{
    {"sr", "latin", 1250}, {"uz", "cyrillic", 1251}, {"cs", "", 1250}, {"hu", "", 1250},
    {"pl", "", 1250},      {"ro", "", 1250},         {"sk", "", 1250}, {"sl", "", 1250},
    {"hr", "", 1250},      {"bs", "", 1250},         {"sq", "", 1250}, {"ru", "", 1251},
    {"uk", "", 1251},      {"be", "", 1251},         {"bg", "", 1251}, {"mk", "", 1251},
    {"sr", "", 1251},      {"kk", "", 1251},         {"ky", "", 1251}, {"mn", "", 1251},
    {"tt", "", 1251},      {"tg", "", 1251},         {"ba", "", 1251}, {"el", "", 1253},
    {"tr", "", 1254},      {"az", "", 1254},         {"uz", "", 1254}, {"et", "", 1257},
    {"lv", "", 1257},      {"lt", "", 1257},
}};

} // namespace

unsigned codePageOfLocale(std::string_view localeName) {
    const std::string_view language = locale::languageOf(localeName);
    const std::string_view modifier = locale::modifierOf(localeName);
    const auto found =
        std::find_if(languages.begin(), languages.end(), [&](const LanguageCodePage& entry) {
            return entry.language == language &&
                   (entry.modifier.empty() || entry.modifier == modifier);
        });
    return found == languages.end() ? 1252 : found->codePage;
}

std::optional<unsigned> parseCodePage(std::string_view text) {
    unsigned number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || !isKnown(number))
        return std::nullopt;
    return number;
}

CodePageChoice codePageOfEnvironment() {
    const char* forced = std::getenv("VELMORA_CODE_PAGE");
    if (!forced || !*forced) return {codePageOfLocale(locale::ofEnvironment()), {}};
    if (const auto number = parseCodePage(forced)) return {*number, {}};
    return {1252, "VELMORA_CODE_PAGE is \"" + std::string(forced) + "\"; it must be one of " +
                      knownCodePageList()};
}

} // namespace platform::codepage
