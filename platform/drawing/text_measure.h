// How wide text is in the controls' font, without a device context: the line height, each
// character's advance and the caret positions in a text, so that the theme lays out captions
// and an edit box places its caret from a click. Each display brings its own: the control
// font's advances on pixels (pixel_measure.h), one cell per character on a terminal, so that
// carets, scrolling and clicks agree with the cells exactly. The measure also makes the
// surfaces its text is drawn on, so that what lays text out and what draws it always agree.
#pragma once

#include "drawing/device_scale.h"
#include "drawing/medium.h"

#include <memory>
#include <string_view>
#include <vector>

namespace platform {

class Surface;

// The whole pixel nearest to x, halves away from zero as std::lround takes them; its own, so
// that the program needs no libm (a terminal run then maps one library fewer).
int nearestWholePixel(double x);

struct FontMetrics {
    int ascent = 0;     // from the top of the line box to the baseline
    int lineHeight = 0; // ascent plus descent, rounded up
};

class TextMeasure {
public:
    TextMeasure() = default;
    virtual ~TextMeasure() = default;
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    virtual Medium medium() const = 0;
    virtual FontMetrics metrics() const = 0;
    // No shaping or kerning happens, so a text's width is the sum of its characters' advances.
    virtual double advance(unsigned char codePageByte) const = 0;
    int textWidth(std::string_view codePageText) const;
    // The x of each of the size() + 1 caret positions in the text, from 0 to its width.
    std::vector<int> caretOffsets(std::string_view codePageText) const;

    // The surface of a top-level client area of this size, for this medium, laid out by this
    // measure (a pixel one at `scale`; cells have none).
    virtual std::unique_ptr<Surface> makeSurface(DeviceScale scale, int logicalWidth,
                                                 int logicalHeight) const = 0;
};

// A terminal's: every character one cell.
class CellMeasure final : public TextMeasure {
public:
    Medium medium() const override { return Medium::Cells; }
    FontMetrics metrics() const override;
    double advance(unsigned char codePageByte) const override;
    std::unique_ptr<Surface> makeSurface(DeviceScale scale, int logicalWidth,
                                         int logicalHeight) const override;
};

} // namespace platform
