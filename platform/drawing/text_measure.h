// How wide text is in the controls' font, without a device context: the line height, each
// character's advance and the caret positions in a text, so that the theme lays out captions
// and an edit box places its caret from a click. Each display's medium (medium.h) brings its
// own: the control font's advances on pixels (pixel_measure.h), one cell per character on a
// terminal, so that carets, scrolling and clicks agree with the cells exactly.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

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

    virtual FontMetrics metrics() const = 0;
    // No shaping or kerning happens, so a text's width is the sum of its characters' advances.
    virtual double advance(char32_t character) const = 0;
    int textWidth(std::u32string_view text) const;
    // The x of each of the size() + 1 caret positions in the text, from 0 to its width.
    std::vector<int> caretOffsets(std::u32string_view text) const;
};

// A terminal's: every character one cell.
class CellMeasure final : public TextMeasure {
public:
    FontMetrics metrics() const override;
    double advance(char32_t character) const override;
};

} // namespace platform
