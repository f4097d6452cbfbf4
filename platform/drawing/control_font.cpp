// Builds the control font's per-byte glyph and advance tables once, through Cairo's
// fontconfig-backed font lookup, and measures code page 1252 text with them.
#include "drawing/control_font.h"

#include "drawing/cell_grid.h"
#include "text/code_page_1252.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {

constexpr double fontSize = 12.0;

// Glyph metrics must not depend on the device scale, or a caret placed from measured
// offsets would drift from the drawn glyphs on a scaled surface.
cairo_font_options_t* makeOptions() {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    return options;
}

TextLayout chosenLayout = TextLayout::Proportional;

} // namespace

ControlFont::ControlFont(TextLayout layout) : face_(nullptr), options_(nullptr) {
    if (layout == TextLayout::Cells) {
        // Every character one cell; the line box one cell high, the baseline near its foot.
        metrics_ = {cellHeight - 3, cellHeight};
        std::fill(std::begin(advances_), std::end(advances_), double{cellWidth});
        return;
    }
    face_ = cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                       CAIRO_FONT_WEIGHT_NORMAL);
    options_ = makeOptions();
    cairo_matrix_t fontMatrix;
    cairo_matrix_init_scale(&fontMatrix, fontSize, fontSize);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face_, &fontMatrix, &identity, options_);

    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font, &extents);
    metrics_.ascent = static_cast<int>(std::ceil(extents.ascent));
    metrics_.lineHeight = metrics_.ascent + static_cast<int>(std::ceil(extents.descent));

    for (int byte = 0; byte < 256; ++byte) {
        const std::string utf8 = codepage::toUtf8(std::string(1, static_cast<char>(byte)));
        cairo_glyph_t* glyphs = nullptr;
        int glyphCount = 0;
        const cairo_status_t status =
            cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                             &glyphs, &glyphCount, nullptr, nullptr, nullptr);
        if (status == CAIRO_STATUS_SUCCESS && glyphCount == 1) {
            cairo_text_extents_t glyphExtents;
            cairo_scaled_font_glyph_extents(font, glyphs, 1, &glyphExtents);
            glyphs_[byte] = glyphs[0].index;
            advances_[byte] = glyphExtents.x_advance;
        }
        cairo_glyph_free(glyphs);
    }
    cairo_scaled_font_destroy(font);
}

ControlFont::~ControlFont() {
    if (options_) cairo_font_options_destroy(options_);
    if (face_) cairo_font_face_destroy(face_);
}

double ControlFont::size() const {
    return fontSize;
}

int ControlFont::textWidth(std::string_view codePageText) const {
    double width = 0;
    for (const char character : codePageText)
        width += advance(static_cast<unsigned char>(character));
    return static_cast<int>(std::lround(width));
}

std::vector<int> ControlFont::caretOffsets(std::string_view codePageText) const {
    std::vector<int> offsets;
    offsets.reserve(codePageText.size() + 1);
    double x = 0;
    offsets.push_back(0);
    for (const char character : codePageText) {
        x += advance(static_cast<unsigned char>(character));
        offsets.push_back(static_cast<int>(std::lround(x)));
    }
    return offsets;
}

const ControlFont& controlFont() {
    static const ControlFont font(chosenLayout);
    return font;
}

void setTextLayout(TextLayout layout) {
    chosenLayout = layout;
}

} // namespace platform
