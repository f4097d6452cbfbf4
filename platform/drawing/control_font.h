// The one font every control draws its text in: DejaVu Sans at 12 logical pixels, close to
// the platform's default control font. Text is measured here without a device context, so an
// edit box can place its caret from a mouse click.
#pragma once

#include <array>
#include <cairo.h>
#include <string_view>
#include <vector>

namespace platform {

struct FontMetrics {
    int ascent = 0;     // from the top of the line box to the baseline
    int lineHeight = 0; // ascent plus descent, rounded up
};

// How text is measured: by the control font's own advances on a pixel display, or one cell
// per character where the display shows cells, so that carets, scrolling and clicks in an
// edit box agree with the text's cells exactly.
enum class TextLayout { Proportional, Cells };

class ControlFont {
public:
    explicit ControlFont(TextLayout layout);
    ~ControlFont();
    ControlFont(const ControlFont&) = delete;
    ControlFont& operator=(const ControlFont&) = delete;

    FontMetrics metrics() const { return metrics_; }
    int textWidth(std::string_view codePageText) const;
    // The x of each of the size() + 1 caret positions in the text, from 0 to its width.
    std::vector<int> caretOffsets(std::string_view codePageText) const;

    // For drawing: the face, its size, and each code page byte's glyph and advance. No
    // shaping or kerning happens, so a text's width is the sum of its characters' advances.
    // Laid out in cells there is no face: nothing draws pixels then.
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

// Made on first use and kept for the life of the process.
const ControlFont& controlFont();
// Chooses the layout controlFont() is made with; a display that shows cells asks for Cells
// before anything is measured. Proportional unless asked.
void setTextLayout(TextLayout layout);

} // namespace platform
