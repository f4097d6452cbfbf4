// See screen_layout.h.
#include "screen_layout.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal {
namespace {

// ASCII only, so that it reads the same in every character set.
constexpr std::string_view keyLine = "Tab: next   Enter on the heart: score   Esc: quit";

void write(CellGrid& grid, int column, int row, std::string_view text, Shade shade) {
    for (const char character : text) {
        Cell* cell = grid.at(column++, row);
        if (!cell) return;
        *cell = Cell{};
        cell->glyph = static_cast<unsigned char>(character);
        cell->shade = shade;
    }
}

// The words of `text` in lines of at most `width` characters; a word longer than that is cut.
std::vector<std::string> wrapped(std::string_view text, int width) {
    std::vector<std::string> lines(1);
    const auto limit = static_cast<std::size_t>(std::max(1, width));
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end).substr(0, limit);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > limit)
            lines.emplace_back();
        // Appended in two steps: GCC 12 at -O3 warns wrongly (-Wrestrict, its bug 105651) on
        // a literal + std::string.
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word;
    }
    return lines;
}

// Only as large as the message: the rest of the terminal is cleared when the screen changes,
// and a terminal may claim any size (65535 x 65535), which must cost nothing.
CellGrid sizeNeeded(const CellGrid& form, int columns, int rows) {
    const std::string message = "Velmora needs " + std::to_string(form.columns()) + " x " +
                                std::to_string(form.rows()) + "; this terminal is " +
                                std::to_string(columns) + " x " + std::to_string(rows) + ".";
    const std::vector<std::string> lines = wrapped(message, columns);
    std::size_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, line.size());
    CellGrid screen(std::min(columns, static_cast<int>(widest)),
                    std::min(rows, static_cast<int>(lines.size())));
    for (int row = 0; row < screen.rows(); ++row) {
        write(screen, 0, row, std::string(widest, ' '), Shade::TerminalDefault);
        write(screen, 0, row, lines[static_cast<std::size_t>(row)], Shade::TerminalDefault);
    }
    return screen;
}

} // namespace

CellGrid screenFor(const CellGrid& form, int columns, int rows) {
    if (columns < form.columns() || rows < form.rows()) return sizeNeeded(form, columns, rows);
    // One empty row between the form and the key line, as the form leaves above its frames.
    const bool roomForKeys = rows >= form.rows() + 2;
    CellGrid screen(form.columns(), form.rows() + (roomForKeys ? 2 : 0));
    for (int row = 0; row < form.rows(); ++row)
        for (int column = 0; column < form.columns(); ++column)
            *screen.at(column, row) = *form.at(column, row);
    if (roomForKeys) {
        for (int row = form.rows(); row < screen.rows(); ++row)
            write(screen, 0, row, std::string(static_cast<std::size_t>(form.columns()), ' '),
                  Shade::TerminalDefault);
        write(screen, 1, form.rows() + 1, keyLine, Shade::TerminalDim);
    }
    const CellGrid::Cursor& cursor = form.cursor();
    if (cursor.visible) screen.showCursor(cursor.column, cursor.row);
    return screen;
}

} // namespace platform::terminal
