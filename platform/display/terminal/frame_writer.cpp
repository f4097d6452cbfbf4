// Cells to terminal bytes; see frame_writer.h.
#include "frame_writer.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace platform::terminal {
namespace {

int red(COLORREF color) {
    return color & 0xFF;
}
int green(COLORREF color) {
    return color >> 8 & 0xFF;
}
int blue(COLORREF color) {
    return color >> 16 & 0xFF;
}

// xterm's default values for the 16 standard colours.
constexpr std::array<COLORREF, 16> standardColours = {
    RGB(0, 0, 0),       RGB(205, 0, 0),   RGB(0, 205, 0),   RGB(205, 205, 0),
    RGB(0, 0, 238),     RGB(205, 0, 205), RGB(0, 205, 205), RGB(229, 229, 229),
    RGB(127, 127, 127), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(92, 92, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

int distance(COLORREF a, COLORREF b) {
    const int r = red(a) - red(b), g = green(a) - green(b), bl = blue(a) - blue(b);
    return r * r + g * g + bl * bl;
}

int nearestStandard(COLORREF color) {
    int best = 0;
    for (int i = 1; i < 16; ++i)
        if (distance(color, standardColours[i]) < distance(color, standardColours[best])) best = i;
    return best;
}

// The 6x6x6 cube's levels and the 24 greys of the 256-colour palette.
constexpr std::array<int, 6> cubeLevels = {0, 95, 135, 175, 215, 255};

int nearestLevel(int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(value - cubeLevels[i]) < std::abs(value - cubeLevels[best])) best = i;
    return best;
}

int nearestPaletteEntry(COLORREF color) {
    const int r = nearestLevel(red(color)), g = nearestLevel(green(color)),
              b = nearestLevel(blue(color));
    const int cube = 16 + 36 * r + 6 * g + b;
    const COLORREF cubeColour = RGB(cubeLevels[r], cubeLevels[g], cubeLevels[b]);
    const int average = (red(color) + green(color) + blue(color)) / 3;
    const int grey = std::min(23, std::max(0, (average - 8 + 5) / 10));
    const int greyValue = 8 + 10 * grey;
    return distance(color, RGB(greyValue, greyValue, greyValue)) < distance(color, cubeColour)
               ? 232 + grey
               : cube;
}

// Numbers go straight into the frame, without a formatted string or a temporary each: the
// first frame writes a few hundred of them.
void appendNumber(std::string& out, int value) {
    char digits[12];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// The SGR parameters selecting a colour; `background` picks the 40s/48 forms.
void appendColour(std::string& out, ColourMode mode, COLORREF color, bool background) {
    switch (mode) {
    case ColourMode::TrueColour:
        out += background ? ";48;2;" : ";38;2;";
        appendNumber(out, red(color));
        out += ';';
        appendNumber(out, green(color));
        out += ';';
        appendNumber(out, blue(color));
        break;
    case ColourMode::Palette256:
        out += background ? ";48;5;" : ";38;5;";
        appendNumber(out, nearestPaletteEntry(color));
        break;
    case ColourMode::Sixteen: {
        const int index = nearestStandard(color);
        const int base = (background ? 40 : 30) + (index >= 8 ? 60 : 0);
        out += ';';
        appendNumber(out, base + index % 8);
        break;
    }
    case ColourMode::None: break;
    }
}

bool set(const char* value) {
    return value && *value;
}

} // namespace

ColourMode colourModeFrom(const char* noColor, const char* colorTerm, const char* term) {
    if (set(noColor)) return ColourMode::None;
    if (set(colorTerm) &&
        (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
        return ColourMode::TrueColour;
    if (set(term) && std::strstr(term, "256")) return ColourMode::Palette256;
    return ColourMode::Sixteen;
}

void FrameWriter::resize(int columns, int rows) {
    columns_ = std::max(0, columns);
    rows_ = std::max(0, rows);
    forget();
}

void FrameWriter::forget() {
    shown_.clear();
    shownColumns_ = shownRows_ = 0;
    clearFirst_ = true;
    cursorColumn_ = cursorRow_ = -1;
    cursorVisible_ = false;
    lookKnown_ = false;
}

void FrameWriter::moveTo(std::string& out, int column, int row) {
    if (column == cursorColumn_ && row == cursorRow_) return;
    out += "\x1b[";
    appendNumber(out, row + 1);
    out += ';';
    appendNumber(out, column + 1);
    out += 'H';
    cursorColumn_ = column;
    cursorRow_ = row;
}

void FrameWriter::setLook(std::string& out, const Cell& cell) {
    const bool reverse = cell.reversed || (mode_ == ColourMode::None && cell.marked);
    if (lookKnown_ && look_.foreground == cell.foreground && look_.background == cell.background &&
        (look_.reversed || (mode_ == ColourMode::None && look_.marked)) == reverse &&
        look_.shade == cell.shade)
        return;
    out += "\x1b[0";
    if (reverse) out += ";7";
    if (cell.shade == Shade::TerminalDim) out += ";2";
    if (cell.shade == Shade::Coloured) {
        appendColour(out, mode_, cell.foreground, false);
        appendColour(out, mode_, cell.background, true);
    }
    out += 'm';
    look_ = cell;
    lookKnown_ = true;
}

std::string FrameWriter::frame(const CellGrid& grid) {
    const int columns = std::min(columns_, grid.columns());
    const int rows = std::min(rows_, grid.rows());
    // Another part of the terminal is used now: what it shows outside that part is unknown.
    if (columns != shownColumns_ || rows != shownRows_) {
        forget();
        shownColumns_ = columns;
        shownRows_ = rows;
        shown_.assign(static_cast<std::size_t>(columns) * rows, Shown{});
    }
    std::string out;
    if (clearFirst_) {
        out += "\x1b[0m\x1b[2J";
        lookKnown_ = false;
        clearFirst_ = false;
    }
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const Cell& cell = *grid.at(column, row);
            Shown& shown = shown_[static_cast<std::size_t>(row) * columns + column];
            if (shown.known && shown.cell == cell) continue;
            moveTo(out, column, row);
            setLook(out, cell);
            charset_.append(out, cell.glyph);
            shown = {cell, true};
            // Autowrap is off: at the last column the cursor stays where it is.
            cursorColumn_ = column + 1 < columns_ ? column + 1 : -1;
        }

    const CellGrid::Cursor& cursor = grid.cursor();
    const bool showCursor =
        cursor.visible && cursor.column < columns && cursor.row < rows && cursor.column >= 0;
    if (showCursor) moveTo(out, cursor.column, cursor.row);
    if (showCursor != cursorVisible_) {
        out += showCursor ? "\x1b[?25h" : "\x1b[?25l";
        cursorVisible_ = showCursor;
    }
    if (out.empty()) return out;
    return "\x1b[?2026h" + out + "\x1b[?2026l";
}

} // namespace platform::terminal
