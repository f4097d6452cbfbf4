// What a top-level window shows on a terminal: a grid of character cells, each one glyph
// with its colours, and where the terminal's own cursor stands. CellCanvas paints into it;
// the terminal display writes the cells that changed.
#pragma once

#include "drawing/geometry.h"

#include <cstdint>
#include <vector>
#include <windows.h>

namespace platform {

// A cell's look. `marked` is shown in reverse video only where there is no colour, so that
// what colour alone tells (a selection) stays visible; `reversed` always is (the focus).
// `shade` other than Coloured leaves the colours to the terminal: its own, or its dim ones (the
// terminal's words around a window, not the window's cells). One byte, so that a cell is 16:
// a terminal's screen is kept in a few grids of them.
enum class Shade : std::uint8_t { Coloured, TerminalDefault, TerminalDim };

struct Cell {
    char32_t glyph = U' ';
    COLORREF foreground = RGB(0, 0, 0);
    COLORREF background = RGB(255, 255, 255);
    bool marked = false;
    bool reversed = false;
    Shade shade = Shade::Coloured;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Logical pixels per cell: the control font's line height and about its average advance,
// so text takes the room in cells that it takes in pixels.
constexpr int cellWidth = 7;
constexpr int cellHeight = 14;

// Pixel edges map to the nearest cell boundary; a rectangle covers the cells between its
// mapped edges.
int columnAt(int x);
int rowAt(int y);
Rect cellsOf(const Rect& pixels);
// Where a mouse event on a cell points: the cell's left edge at mid height. Text starts on
// the nearest cell boundary, one cell per character, so that is where the character shown
// in the cell begins, and a click there puts the caret before it.
Point pointOfCell(int column, int row);

class CellGrid {
public:
    CellGrid(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Null outside the grid.
    Cell* at(int column, int row);
    const Cell* at(int column, int row) const;

    struct Cursor {
        int column = 0;
        int row = 0;
        bool visible = false;
    };
    const Cursor& cursor() const { return cursor_; }
    void showCursor(int column, int row) { cursor_ = {column, row, true}; }
    void hideCursor() { cursor_.visible = false; }

private:
    int columns_;
    int rows_;
    std::vector<Cell> cells_;
    Cursor cursor_;
};

} // namespace platform
