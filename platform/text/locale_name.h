// A POSIX locale name ("sr_RS.UTF-8@latin") and its parts: what both the code page
// (locale_code_page.h) and a terminal's character set are decided from, so that the two
// always follow the same name.
#pragma once

#include <string>
#include <string_view>

namespace platform::locale {

// The locale name that decides characters, from the environment as setlocale reads it:
// LC_ALL, else LC_CTYPE, else LANG, else "C".
std::string ofEnvironment();

// "sr" of "sr_RS.UTF-8@latin".
std::string_view languageOf(std::string_view name);
// "latin" of "sr_RS.UTF-8@latin"; empty when there is none.
std::string_view modifierOf(std::string_view name);
// The character set a name spells out, "ISO-8859-1" of "de_DE.ISO-8859-1@euro"; empty when it
// names none ("de_DE", "C"). Where the locale is not installed, this is all there is to go on.
std::string_view codesetOf(std::string_view name);

} // namespace platform::locale
