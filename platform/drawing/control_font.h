// The one font every control draws its text in: DejaVu Sans at 12 logical pixels, close to
// the platform's default control font. Text is measured here without a device context, so an
// edit box can place its caret from a mouse click.
#pragma once

#include <cairo.h>
#include <string_view>
#include <vector>

namespace platform {

struct FontMetrics {
    int ascent = 0;     // from the top of the line box to the baseline
    int lineHeight = 0; // ascent plus descent, rounded up
};

class ControlFont {
public:
    ControlFont();
    ~ControlFont();
    ControlFont(const ControlFont&) = delete;
    ControlFont& operator=(const ControlFont&) = delete;

    FontMetrics metrics() const { return metrics_; }
    int textWidth(std::string_view codePageText) const;
    // The x of each of the size() + 1 caret positions in the text, from 0 to its width.
    std::vector<int> caretOffsets(std::string_view codePageText) const;

    // For drawing: the face, its size, and each code page byte's glyph and advance. No
    // shaping or kerning happens, so a text's width is the sum of its characters' advances.
    cairo_font_face_t* face() const { return face_; }
    const cairo_font_options_t* options() const { return options_; }
    double size() const;
    unsigned long glyph(unsigned char byte) const { return glyphs_[byte]; }
    double advance(unsigned char byte) const { return advances_[byte]; }

private:
    cairo_font_face_t* face_;
    cairo_font_options_t* options_;
    FontMetrics metrics_;
    unsigned long glyphs_[256] = {};
    double advances_[256] = {};
};

// Made on first use and kept for the life of the process.
const ControlFont& controlFont();

} // namespace platform
