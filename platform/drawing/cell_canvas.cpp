// The Canvas commands in character cells; see cell_canvas.h for the mapping.
#include "drawing/cell_canvas.h"

#include <algorithm>

namespace platform {
namespace {

// An icon whose program said nothing of its cell look: a plain square, in its colour.
constexpr char32_t iconWithoutCellLook = U'\u25A0';
constexpr char32_t fullBlock = U'\u2588';
constexpr char32_t replacementCharacter = U'\uFFFD';

// What a character shows as. Control characters never reach the terminal: C0 ones and DEL
// become their Unicode control pictures, the C1 ones (a code page's unassigned bytes) the
// replacement character.
char32_t visibleGlyph(char32_t character) {
    if (character < 0x20) return U'\u2400' + character;
    if (character == 0x7F) return U'\u2421';
    return character >= 0x80 && character < 0xA0 ? replacementCharacter : character;
}

// The left-aligned block covering `eighths` eighths of a cell: U+258F is one eighth, each
// code point below it one more, U+2589 seven.
char32_t leftBlock(int eighths) {
    return eighths >= 8 ? fullBlock : static_cast<char32_t>(0x2590 - eighths);
}

bool holds(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

int floorDivide(int value, int unit) {
    return value >= 0 ? value / unit : -((-value + unit - 1) / unit);
}

// Every cell the pixels touch, so that a repaint reaches each cell its drawings map to.
Rect touchedCells(const Rect& pixels) {
    return {floorDivide(pixels.left, cellWidth), floorDivide(pixels.top, cellHeight),
            -floorDivide(-pixels.right, cellWidth), -floorDivide(-pixels.bottom, cellHeight)};
}

// The mean colour of an icon's opaque pixels.
COLORREF mainColour(const IconImage& icon) {
    long long red = 0, green = 0, blue = 0, count = 0;
    for (const std::uint32_t pixel : icon.pixels) {
        if ((pixel >> 24) < 128) continue;
        red += pixel >> 16 & 0xFF;
        green += pixel >> 8 & 0xFF;
        blue += pixel & 0xFF;
        ++count;
    }
    if (count == 0) return RGB(0, 0, 0);
    return RGB(red / count, green / count, blue / count);
}

} // namespace

CellCanvas::CellCanvas(CellGrid& grid, Point origin, Rect clip, const TextMeasure& measure)
    : Canvas(measure), grid_(grid), origin_(origin), clip_(clip),
      clipCells_(touchedCells(clip).intersect({0, 0, grid.columns(), grid.rows()})) {
    // The caret is drawn again by whoever owns it, if this repaint covers it.
    const CellGrid::Cursor& cursor = grid_.cursor();
    if (cursor.visible && clipCells_.contains({cursor.column, cursor.row})) grid_.hideCursor();
}

Rect CellCanvas::clipRect() const {
    return clip_.offset(-origin_.x, -origin_.y);
}

Rect CellCanvas::frameInside(const Rect& pixels) const {
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame)
        if (holds(frame->pixels, pixels)) return frame->inside;
    return {0, 0, grid_.columns(), grid_.rows()};
}

Rect CellCanvas::limitFor(const Rect& pixels) const {
    return clipCells_.intersect(frameInside(pixels));
}

void CellCanvas::fillCells(const Rect& rect, COLORREF color) {
    const Rect pixels = toTopLevel(rect);
    const Rect cells = cellsOf(pixels).intersect(limitFor(pixels));
    for (int row = cells.top; row < cells.bottom; ++row)
        for (int column = cells.left; column < cells.right; ++column) {
            Cell& cell = *grid_.at(column, row);
            cell = Cell{U' ', cell.foreground, color, false, false};
        }
}

void CellCanvas::fillRect(const Rect& rect, COLORREF color) {
    fillCells(rect, color);
}

void CellCanvas::fillRoundedRect(const Rect& rect, int, COLORREF color) {
    fillCells(rect, color);
}

void CellCanvas::drawFrame(const Rect& rect, COLORREF color, Corners corners) {
    const Rect pixels = toTopLevel(rect);
    const Rect cells = cellsOf(pixels);
    if (cells.width() < 2 || cells.height() < 1) return;
    const Rect limit = limitFor(pixels);
    auto put = [&](int column, int row, char32_t glyph) {
        if (!limit.contains({column, row})) return;
        Cell& cell = *grid_.at(column, row);
        cell.glyph = glyph;
        cell.foreground = color;
    };
    const int right = cells.right - 1;
    const int bottom = cells.bottom - 1;
    if (cells.height() == 1) {
        // Too low for a box: brackets at the ends, like a field on a form.
        put(cells.left, cells.top, U'[');
        put(right, cells.top, U']');
        frames_.push_back({pixels, {cells.left + 1, cells.top, right, cells.bottom}});
        return;
    }
    const bool rounded = corners == Corners::Rounded;
    for (int column = cells.left + 1; column < right; ++column) {
        put(column, cells.top, U'\u2500');
        put(column, bottom, U'\u2500');
    }
    for (int row = cells.top + 1; row < bottom; ++row) {
        put(cells.left, row, U'\u2502');
        put(right, row, U'\u2502');
    }
    put(cells.left, cells.top, rounded ? U'\u256D' : U'\u250C');
    put(right, cells.top, rounded ? U'\u256E' : U'\u2510');
    put(cells.left, bottom, rounded ? U'\u2570' : U'\u2514');
    put(right, bottom, rounded ? U'\u256F' : U'\u2518');
    frames_.push_back({pixels, {cells.left + 1, cells.top + 1, right, bottom}});
}

void CellCanvas::frameRect(const Rect& rect, COLORREF color) {
    drawFrame(rect, color, Corners::Square);
}

void CellCanvas::etchedFrame(const Rect& rect, COLORREF shadow, COLORREF) {
    drawFrame(rect, shadow, Corners::Square);
}

void CellCanvas::frameRoundedRect(const Rect& rect, int, COLORREF color) {
    drawFrame(rect, color, Corners::Rounded);
}

void CellCanvas::focusRect(const Rect& rect, COLORREF) {
    const Rect pixels = toTopLevel(rect);
    const Rect cells = cellsOf(pixels).intersect(limitFor(pixels));
    for (int row = cells.top; row < cells.bottom; ++row)
        for (int column = cells.left; column < cells.right; ++column)
            grid_.at(column, row)->reversed = true;
}

CellCanvas::Placement CellCanvas::place(const TextLine& line) const {
    const Rect bounds = toTopLevel(line.bounds);
    const Point topLeft{line.topLeft.x + origin_.x, line.topLeft.y + origin_.y};
    const int centre = topLeft.y + measure().metrics().lineHeight / 2;
    Placement placement;
    placement.row = rowAt(centre);
    // Only the left edge of the bounds cuts the text: proportional text that fits its bounds
    // in pixels may need a few more cells, which the frame or clip around it still limits.
    placement.limit = limitFor(bounds).intersect(
        {columnAt(bounds.left), placement.row, clipCells_.right, placement.row + 1});
    if (centre < bounds.top || centre >= bounds.bottom) placement.limit = {};
    // Text never starts on the border of the frame it sits in, where rounding can put it.
    const int firstInside = frameInside(bounds).left;
    placement.column = std::max(columnAt(topLeft.x), firstInside);
    if (topLeft.x < bounds.left) {
        // Scrolled: the first character whose left edge is inside starts at the left edge.
        const std::vector<int> offsets = measure().caretOffsets(line.text);
        while (placement.first < line.text.size() &&
               topLeft.x + offsets[placement.first] < bounds.left)
            ++placement.first;
        placement.column = std::max(columnAt(bounds.left), firstInside);
    }
    return placement;
}

void CellCanvas::drawText(const TextLine& line, COLORREF color) {
    const Placement placement = place(line);
    int column = placement.column;
    for (std::size_t index = placement.first;
         index < line.text.size() && column < placement.limit.right; ++index, ++column) {
        if (!placement.limit.contains({column, placement.row})) continue;
        Cell& cell = *grid_.at(column, placement.row);
        cell.glyph = visibleGlyph(line.text[index]);
        cell.foreground = color;
    }
}

void CellCanvas::highlightText(const TextLine& line, std::size_t from, std::size_t to,
                               COLORREF background, COLORREF color) {
    const Placement placement = place(line);
    for (std::size_t index = std::max(from, placement.first);
         index < std::min(to, line.text.size()); ++index) {
        const int column = placement.column + static_cast<int>(index - placement.first);
        if (!placement.limit.contains({column, placement.row})) continue;
        Cell& cell = *grid_.at(column, placement.row);
        cell.foreground = color;
        cell.background = background;
        cell.marked = true;
    }
}

void CellCanvas::drawCaret(const TextLine& line, std::size_t index, COLORREF) {
    const Placement placement = place(line);
    if (index < placement.first) return;
    const int column = placement.column + static_cast<int>(index - placement.first);
    // After the last character of a full field the cursor stands on the field's right border.
    const Rect& limit = placement.limit;
    if (!limit.empty() && column >= limit.left && column <= limit.right)
        grid_.showCursor(column, placement.row);
}

void CellCanvas::drawIcon(const IconImage& icon, const Rect& area) {
    const Rect pixels = toTopLevel(area);
    const Rect cells = cellsOf(pixels).intersect(limitFor(pixels));
    if (cells.empty() || icon.pixels.empty()) return;
    Cell& cell =
        *grid_.at(cells.left + (cells.width() - 1) / 2, cells.top + (cells.height() - 1) / 2);
    cell.glyph = icon.cellGlyph ? icon.cellGlyph : iconWithoutCellLook;
    cell.foreground = mainColour(icon);
}

void CellCanvas::fillBar(const Rect& inner, Fraction filled, COLORREF fill, COLORREF track) {
    const Rect pixels = toTopLevel(inner);
    // The share is counted on the bar's own cells, not on the part of them repainted.
    const Rect whole = cellsOf(pixels).intersect(frameInside(pixels));
    const Rect painted = whole.intersect(clipCells_);
    const int eighths = filled.of(std::max(0, whole.width()) * 8);
    for (int row = painted.top; row < painted.bottom; ++row)
        for (int column = painted.left; column < painted.right; ++column) {
            const int covered = std::clamp(eighths - 8 * (column - whole.left), 0, 8);
            *grid_.at(column, row) = Cell{covered == 0 ? U' ' : leftBlock(covered), fill,
                                          covered == 8 ? fill : track, false, false};
        }
}

} // namespace platform
