// The face the Cairo canvas draws the controls' text in: DejaVu Sans at 12 logical pixels,
// close to the platform's default control font, with each code page byte's glyph and advance.
// Only the Cairo side of drawing sees it; everyone else measures through text_measure.h.
#pragma once

#include "drawing/text_measure.h"

#include <array>
#include <cairo.h>

namespace platform {

class ControlFace {
public:
    ControlFace();
    ~ControlFace();
    ControlFace(const ControlFace&) = delete;
    ControlFace& operator=(const ControlFace&) = delete;

    FontMetrics metrics() const { return metrics_; }
    cairo_font_face_t* face() const { return face_; }
    const cairo_font_options_t* options() const { return options_; }
    double size() const;
    unsigned long glyph(unsigned char byte) const { return glyphOf(byte).index; }
    double advance(unsigned char byte) const { return glyphOf(byte).advance; }

private:
    struct Glyph {
        unsigned long index = 0;
        double advance = 0;
        bool looked = false; // looked up already; the glyph may still be missing (index 0)
    };
    // A byte's glyph is looked up when first asked for: loading all 256 took a millisecond
    // and a third of the font file before the first frame, for the few that the form shows.
    // The bytes' meaning follows the ANSI code page, so measured glyphs are forgotten when
    // it changes (only tests change it once windows exist).
    const Glyph& glyphOf(unsigned char byte) const;

    cairo_font_face_t* face_;
    cairo_font_options_t* options_;
    cairo_scaled_font_t* measuring_; // at the logical size, unscaled
    FontMetrics metrics_;
    mutable std::array<Glyph, 256> glyphs_{};
    mutable unsigned glyphsCodePage_ = 0;
};

} // namespace platform
