// Filling a caller's text buffer, the one rule of every call that hands text out that way
// (WM_GETTEXT's answers, GetClassNameA): as much as fits, cut short if it must, always
// terminated.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace platform {

// Copies `text` into `buffer` of `bufferSize` characters, leaving room for the terminating
// NUL. Answers the characters copied, without the NUL; a null or empty buffer gets nothing.
inline std::size_t copyToBuffer(std::string_view text, char* buffer, std::size_t bufferSize) {
    if (!buffer || bufferSize == 0) return 0;
    const std::size_t count = std::min(text.size(), bufferSize - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return count;
}

} // namespace platform
