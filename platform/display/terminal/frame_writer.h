// What the terminal is sent to show a window's cells: only the cells that differ from what
// it shows already, in the fewest colour changes and cursor moves, wrapped in synchronized
// output (mode 2026) so a frame never shows half drawn. The form sits at the top left and
// whatever does not fit the terminal is left out, never wrapped.
#pragma once

#include "drawing/cell_grid.h"
#include "terminal_charset.h"

#include <string>
#include <vector>

namespace platform::terminal {

enum class ColourMode { None, Sixteen, Palette256, TrueColour };

// From the environment's conventions: NO_COLOR set and not empty means none; COLORTERM
// truecolor or 24bit means 24-bit; a TERM naming 256 colours means 256; otherwise 16.
ColourMode colourModeFrom(const char* noColor, const char* colorTerm, const char* term);

class FrameWriter {
public:
    explicit FrameWriter(ColourMode mode, std::string_view codeset = "UTF-8")
        : mode_(mode), charset_(codeset) {}

    // The terminal's character set, which the cells go out in.
    TerminalCharset& charset() { return charset_; }

    // The terminal's size changed, or what it shows is unknown (after a resume): the next
    // frame clears it and writes every cell.
    void resize(int columns, int rows);
    void forget();

    // The bytes that bring the terminal from what it shows to `grid`; empty when nothing
    // changed.
    std::string frame(const CellGrid& grid);

private:
    struct Shown {
        Cell cell;
        bool known = false;
    };
    void moveTo(std::string& out, int column, int row);
    void setLook(std::string& out, const Cell& cell);

    ColourMode mode_;
    TerminalCharset charset_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Shown> shown_;
    bool clearFirst_ = true;
    // The terminal's own state, as far as we know it.
    int cursorColumn_ = -1;
    int cursorRow_ = -1;
    bool cursorVisible_ = false;
    bool lookKnown_ = false;
    Cell look_;
};

} // namespace platform::terminal
