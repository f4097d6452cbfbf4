// Conversion of one name to the ANSI code page, with the common all-ASCII case kept in place:
// ASCII is the same in UTF-8 and in the code page, so millions of such names cost no copy.
#include "code_page_name.h"

#include "text/code_page.h"

#include <algorithm>

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

} // namespace

std::optional<std::string_view> codePageName(std::string_view utf8, std::string& storage) {
    if (isAscii(utf8)) return utf8;
    auto converted = platform::codepage::fromUtf8Strict(utf8);
    if (!converted) return std::nullopt;
    storage = std::move(*converted);
    return storage;
}
