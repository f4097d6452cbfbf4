// How wide text is in the controls' font, without a device context: the line height, each
// character's advance and the caret positions in a text, so that the theme lays out captions
// and an edit box places its caret from a click. Chosen with the display: the control font's
// own advances on pixels, one cell per character on a terminal, so that carets, scrolling
// and clicks agree with the cells exactly. The font file behind the pixels is the Cairo
// canvas's business (control_face.h); nothing here needs a graphics library.
#pragma once

#include "drawing/medium.h"

#include <memory>
#include <string_view>
#include <vector>

namespace platform {

class ControlFace;

struct FontMetrics {
    int ascent = 0;     // from the top of the line box to the baseline
    int lineHeight = 0; // ascent plus descent, rounded up
};

class TextMeasure {
public:
    explicit TextMeasure(Medium medium);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    Medium medium() const { return medium_; }
    FontMetrics metrics() const;
    // No shaping or kerning happens, so a text's width is the sum of its characters' advances.
    double advance(unsigned char codePageByte) const;
    int textWidth(std::string_view codePageText) const;
    // The x of each of the size() + 1 caret positions in the text, from 0 to its width.
    std::vector<int> caretOffsets(std::string_view codePageText) const;

    // The face pixels are drawn in, opened when first needed: the font file costs a few
    // milliseconds that a terminal, measuring in cells, never pays. Null in cells.
    const ControlFace* face() const;

private:
    Medium medium_;
    mutable std::unique_ptr<ControlFace> face_;
};

} // namespace platform
