// The drawing context on a terminal: the same commands the controls give a CairoCanvas,
// mapped onto a top-level window's CellGrid. Edges snap to the nearest cell boundary; a
// frame becomes box-drawing characters (brackets when it is one row high) and whatever is
// drawn inside a frame stays inside its cells; text takes one cell per character; a bar is
// filled in eighths of a cell; an icon is the one glyph it has for cells; the caret is the
// terminal's cursor.
#pragma once

#include "drawing/canvas.h"
#include "drawing/cell_grid.h"

#include <vector>

namespace platform {

class CellCanvas final : public Canvas {
public:
    // origin: the painted window's client top-left; clip: what it may paint. Both in logical
    // pixels of the top-level client area, as for a CairoCanvas. `measure` measures cells.
    CellCanvas(CellGrid& grid, Point origin, Rect clip, const TextMeasure& measure);

    Rect clipRect() const override;
    void fillRect(const Rect& rect, COLORREF color) override;
    void frameRect(const Rect& rect, COLORREF color) override;
    void etchedFrame(const Rect& rect, COLORREF shadow, COLORREF highlight) override;
    void fillRoundedRect(const Rect& rect, int radius, COLORREF color) override;
    void frameRoundedRect(const Rect& rect, int radius, COLORREF color) override;
    // The cells inside the rectangle show in reverse video.
    void focusRect(const Rect& rect, COLORREF color) override;
    void drawText(const TextLine& line, COLORREF color) override;
    void highlightText(const TextLine& line, std::size_t from, std::size_t to, COLORREF background,
                       COLORREF color) override;
    // Puts the terminal's cursor on the character's cell.
    void drawCaret(const TextLine& line, std::size_t index, COLORREF color) override;
    // The icon's cell glyph (a plain square when it has none) in the icon's own colour, in
    // the middle cell of the area.
    void drawIcon(const IconImage& icon, const Rect& area) override;
    void fillBar(const Rect& inner, Fraction filled, COLORREF fill, COLORREF track) override;

private:
    struct Frame {
        Rect pixels; // top-level client coordinates
        Rect inside; // the cells within its border
    };
    // Where a line's characters land: character `first` in `column`, one cell each.
    struct Placement {
        std::size_t first = 0;
        int column = 0;
        int row = 0;
        Rect limit; // the cells it may use
    };
    enum class Corners { Square, Rounded };

    Rect toTopLevel(const Rect& rect) const { return rect.offset(origin_.x, origin_.y); }
    // The inside of the innermost frame drawn by this canvas that holds these top-level
    // pixels, or the whole grid.
    Rect frameInside(const Rect& pixels) const;
    // The cells a drawing at these pixels may change: that inside, cut to the clip.
    Rect limitFor(const Rect& pixels) const;
    void fillCells(const Rect& pixels, COLORREF color);
    void drawFrame(const Rect& rect, COLORREF color, Corners corners);
    Placement place(const TextLine& line) const;

    CellGrid& grid_;
    Point origin_;
    Rect clip_;
    Rect clipCells_;
    std::vector<Frame> frames_;
};

} // namespace platform
