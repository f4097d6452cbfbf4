// What an edit box holds, for a reader that is not its window procedure (the accessibility
// bus): the text in the ANSI code page, the caret and the selection, as byte offsets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <windows.h>

namespace platform {

struct EditContents {
    std::string text;
    std::size_t caret = 0;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
};

// Nothing for a window that is not a live edit box.
std::optional<EditContents> editContents(HWND window);

} // namespace platform
