// The locale -> code page table of locale_code_page.h.
#include "locale_code_page.h"

#include "code_page.h"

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

std::string_view languageOf(std::string_view locale) {
    return locale.substr(0, locale.find_first_of("_.@"));
}

std::string_view modifierOf(std::string_view locale) {
    const std::size_t at = locale.find('@');
    return at == std::string_view::npos ? std::string_view{} : locale.substr(at + 1);
}

} // namespace

std::string_view codesetOfLocale(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view rest = locale.substr(dot + 1);
    return rest.substr(0, rest.find('@'));
}

unsigned codePageOfLocale(std::string_view locale) {
    const std::string_view language = languageOf(locale);
    const std::string_view modifier = modifierOf(locale);
    const auto found =
        std::find_if(languages.begin(), languages.end(), [&](const LanguageCodePage& entry) {
            return entry.language == language &&
                   (entry.modifier.empty() || entry.modifier == modifier);
        });
    return found == languages.end() ? 1252 : found->codePage;
}

std::string localeOfEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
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
    if (!forced || !*forced) return {codePageOfLocale(localeOfEnvironment()), {}};
    if (const auto number = parseCodePage(forced)) return {*number, {}};
    return {1252, "VELMORA_CODE_PAGE is \"" + std::string(forced) + "\"; it must be one of " +
                      knownCodePageList()};
}

} // namespace platform::codepage
