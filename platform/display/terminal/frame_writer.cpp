// Cells to terminal bytes; see frame_writer.h.
#include "frame_writer.h"

#include <array>
#include <cstring>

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

// The SGR parameters selecting a colour; `background` picks the 40s/48 forms.
std::string colourParameters(ColourMode mode, COLORREF color, bool background) {
    switch (mode) {
    case ColourMode::TrueColour:
        return (background ? ";48;2;" : ";38;2;") + std::to_string(red(color)) + ";" +
               std::to_string(green(color)) + ";" + std::to_string(blue(color));
    case ColourMode::Palette256:
        return (background ? ";48;5;" : ";38;5;") + std::to_string(nearestPaletteEntry(color));
    case ColourMode::Sixteen: {
        const int index = nearestStandard(color);
        const int base = (background ? 40 : 30) + (index >= 8 ? 60 : 0);
        return ";" + std::to_string(base + index % 8);
    }
    case ColourMode::None: break;
    }
    return {};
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
    shown_.assign(static_cast<std::size_t>(columns_) * rows_, Shown{});
    clearFirst_ = true;
    cursorColumn_ = cursorRow_ = -1;
    cursorVisible_ = false;
    lookKnown_ = false;
}

void FrameWriter::moveTo(std::string& out, int column, int row) {
    if (column == cursorColumn_ && row == cursorRow_) return;
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    cursorColumn_ = column;
    cursorRow_ = row;
}

void FrameWriter::setLook(std::string& out, const Cell& cell) {
    const bool reverse = cell.reversed || (mode_ == ColourMode::None && cell.marked);
    if (lookKnown_ && look_.foreground == cell.foreground && look_.background == cell.background &&
        (look_.reversed || (mode_ == ColourMode::None && look_.marked)) == reverse &&
        look_.shade == cell.shade)
        return;
    std::string parameters = "0";
    if (reverse) parameters += ";7";
    if (cell.shade == Shade::TerminalDim) parameters += ";2";
    if (cell.shade == Shade::Coloured) {
        parameters += colourParameters(mode_, cell.foreground, false);
        parameters += colourParameters(mode_, cell.background, true);
    }
    out += "\x1b[" + parameters + "m";
    look_ = cell;
    lookKnown_ = true;
}

std::string FrameWriter::frame(const CellGrid& grid) {
    std::string out;
    if (clearFirst_) {
        out += "\x1b[0m\x1b[2J";
        lookKnown_ = false;
        clearFirst_ = false;
    }
    const int columns = std::min(columns_, grid.columns());
    const int rows = std::min(rows_, grid.rows());
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const Cell& cell = *grid.at(column, row);
            Shown& shown = shown_[static_cast<std::size_t>(row) * columns_ + column];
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
