// The drawing context the controls paint through: a short list of commands that say what is
// drawn (a frame, a fill, text at a place, a caret, an icon, a focus mark, a bar's share),
// not how. Each kind of display interprets them: CairoCanvas rasterises them into pixels,
// CellCanvas maps them onto a terminal's character grid. Controls never learn which one.
#pragma once

#include "drawing/geometry.h"
#include "drawing/text_measure.h"
#include "resources/icon_image.h"

#include <cstddef>
#include <string_view>
#include <windows.h>

namespace platform {

// One line of text in the control font: its line box's top-left, and what of it may show.
// Characters sit exactly where the canvas's measure().caretOffsets() says.
struct TextLine {
    std::u32string_view text;
    Point topLeft;
    Rect bounds;
};

// All coordinates are the painted window's client coordinates, in logical pixels. Text is laid
// out by the canvas's measure, the one the display's medium chose.
class Canvas {
public:
    explicit Canvas(const TextMeasure& measure) : measure_(measure) {}
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    const TextMeasure& measure() const { return measure_; }

    // What this canvas may change.
    virtual Rect clipRect() const = 0;

    virtual void fillRect(const Rect& rect, COLORREF color) = 0;
    // A 1-pixel frame lying on the inside edge of rect.
    virtual void frameRect(const Rect& rect, COLORREF color) = 0;
    // A group frame: a shadow frame on rect's inside edge, a highlight one pixel in from it.
    virtual void etchedFrame(const Rect& rect, COLORREF shadow, COLORREF highlight) = 0;
    virtual void fillRoundedRect(const Rect& rect, int radius, COLORREF color) = 0;
    // A 1-pixel frame on the inside edge of rect with rounded corners.
    virtual void frameRoundedRect(const Rect& rect, int radius, COLORREF color) = 0;
    // Marks rect as holding the keyboard focus.
    virtual void focusRect(const Rect& rect, COLORREF color) = 0;

    virtual void drawText(const TextLine& line, COLORREF color) = 0;
    // Shows characters [from, to) of a line drawn with drawText as selected.
    virtual void highlightText(const TextLine& line, std::size_t from, std::size_t to,
                               COLORREF background, COLORREF color) = 0;
    // The text caret, before character `index` of the line.
    virtual void drawCaret(const TextLine& line, std::size_t index, COLORREF color) = 0;

    // The image centred in `area` (an odd unit of slack goes right and below), cut to it.
    virtual void drawIcon(const IconImage& icon, const Rect& area) = 0;
    // A bar across `inner`: the filled share from its left edge, the rest as track.
    virtual void fillBar(const Rect& inner, Fraction filled, COLORREF fill, COLORREF track) = 0;

private:
    const TextMeasure& measure_;
};

} // namespace platform
