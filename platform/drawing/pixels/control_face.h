// The face the Cairo canvas draws the controls' text in: DejaVu Sans at 12 logical pixels,
// close to the platform's default control font, with each character's glyph and advance.
// Only the Cairo side of drawing sees it; everyone else measures through text_measure.h.
#pragma once

#include "drawing/text_measure.h"

#include <array>
#include <cairo.h>
#include <unordered_map>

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
    unsigned long glyph(char32_t character) const { return glyphOf(character).index; }
    double advance(char32_t character) const { return glyphOf(character).advance; }

private:
    struct Glyph {
        unsigned long index = 0;
        double advance = 0;
        bool looked = false; // looked up already; the glyph may still be missing (index 0)
    };
    // A character's glyph is looked up when first asked for: loading Latin-1's 256 took a
    // millisecond and a third of the font file before the first frame, for the few that the
    // form shows. Latin-1's have a table; the rest, fewer in any one name, a map.
    const Glyph& glyphOf(char32_t character) const;

    cairo_font_face_t* face_;
    cairo_font_options_t* options_;
    cairo_scaled_font_t* measuring_; // at the logical size, unscaled
    FontMetrics metrics_;
    mutable std::array<Glyph, 256> latin1Glyphs_{};
    mutable std::unordered_map<char32_t, Glyph> otherGlyphs_;
};

} // namespace platform
