// What the terminal tests read back from a cell grid: a row as UTF-8 text.
#pragma once

#include "drawing/cell_grid.h"

#include <string>

namespace platform {

inline void appendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out += static_cast<char>(character);
        return;
    }
    if (character < 0x800) {
        out += static_cast<char>(0xC0 | character >> 6);
    } else {
        out += static_cast<char>(0xE0 | character >> 12);
        out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    }
    out += static_cast<char>(0x80 | (character & 0x3F));
}

// The row's glyphs, trailing spaces left off.
inline std::string rowText(const CellGrid& grid, int row) {
    std::string text;
    for (int column = 0; column < grid.columns(); ++column)
        appendUtf8(text, grid.at(column, row)->glyph);
    return text.erase(text.find_last_not_of(' ') + 1);
}

} // namespace platform
