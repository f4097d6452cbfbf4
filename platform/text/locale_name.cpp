// See locale_name.h.
#include "locale_name.h"

#include <cstdlib>

namespace platform::locale {

std::string ofEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

std::string_view languageOf(std::string_view name) {
    return name.substr(0, name.find_first_of("_.@"));
}

std::string_view modifierOf(std::string_view name) {
    const std::size_t at = name.find('@');
    return at == std::string_view::npos ? std::string_view{} : name.substr(at + 1);
}

std::string_view codesetOf(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view rest = name.substr(dot + 1);
    return rest.substr(0, rest.find('@'));
}

} // namespace platform::locale
