#include "utf8_prefix.h"

namespace platform {

std::string_view withoutCutCharacter(std::string_view utf8) {
    std::size_t lead = utf8.size();
    while (lead > 0 && utf8.size() - lead < 4 &&
           (static_cast<unsigned char>(utf8[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0) return utf8;
    const auto first = static_cast<unsigned char>(utf8[lead - 1]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return utf8.size() - (lead - 1) < length ? utf8.substr(0, lead - 1) : utf8;
}

} // namespace platform
