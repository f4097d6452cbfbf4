// Opens the control face and looks up its glyph and advance of each code page byte once, when
// first needed. The font file is opened straight from where fonts-dejavu-core puts it: asking
// fontconfig costs its whole configuration, about 5 ms and 400 KB before the first frame. Only
// when the file is not there does fontconfig, through Cairo, find the font.
#include "drawing/pixels/control_face.h"

#include "text/utf8.h"

#include <cairo-ft.h>
#include <cmath>
#include <string>

namespace platform {

namespace {

constexpr double fontSize = 12.0;

constexpr const char* fontFamily = "DejaVu Sans";
constexpr const char* fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void closeFreeType(void* library) {
    FT_Done_FreeType(static_cast<FT_Library>(library));
}

// The face of the font file, or null when FreeType cannot open it. The FreeType library
// (and with it the face) lives as long as Cairo keeps the face.
cairo_font_face_t* openFontFile(const char* path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    FT_Face file = nullptr;
    if (FT_New_Face(library, path, 0, &file) != 0) {
        FT_Done_FreeType(library);
        return nullptr;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(file, 0);
    static const cairo_user_data_key_t libraryKey{};
    if (cairo_font_face_set_user_data(face, &libraryKey, library, closeFreeType) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FT_Done_FreeType(library);
        return nullptr;
    }
    return face;
}

cairo_font_face_t* openControlFace() {
    if (cairo_font_face_t* face = openFontFile(fontFile)) return face;
    return cairo_toy_font_face_create(fontFamily, CAIRO_FONT_SLANT_NORMAL,
                                      CAIRO_FONT_WEIGHT_NORMAL);
}

// Glyph metrics must not depend on the device scale, or a caret placed from measured
// offsets would drift from the drawn glyphs on a scaled surface.
cairo_font_options_t* makeOptions() {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    return options;
}

cairo_scaled_font_t* unscaledFont(cairo_font_face_t* face, const cairo_font_options_t* options) {
    cairo_matrix_t fontMatrix;
    cairo_matrix_init_scale(&fontMatrix, fontSize, fontSize);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    return cairo_scaled_font_create(face, &fontMatrix, &identity, options);
}

} // namespace

ControlFace::ControlFace()
    : face_(openControlFace()), options_(makeOptions()), measuring_(unscaledFont(face_, options_)) {
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(measuring_, &extents);
    metrics_.ascent = static_cast<int>(std::ceil(extents.ascent));
    metrics_.lineHeight = metrics_.ascent + static_cast<int>(std::ceil(extents.descent));
}

const ControlFace::Glyph& ControlFace::glyphOf(char32_t character) const {
    Glyph& entry = character < latin1Glyphs_.size() ? latin1Glyphs_[character] : otherGlyphs_[character];
    if (entry.looked) return entry;
    entry.looked = true;
    const std::string utf8 = utf8::encode(character);
    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
        measuring_, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &glyphCount, nullptr,
        nullptr, nullptr);
    if (status == CAIRO_STATUS_SUCCESS && glyphCount == 1) {
        cairo_text_extents_t glyphExtents;
        cairo_scaled_font_glyph_extents(measuring_, glyphs, 1, &glyphExtents);
        entry.index = glyphs[0].index;
        entry.advance = glyphExtents.x_advance;
    }
    cairo_glyph_free(glyphs);
    return entry;
}

ControlFace::~ControlFace() {
    cairo_scaled_font_destroy(measuring_);
    cairo_font_options_destroy(options_);
    cairo_font_face_destroy(face_);
}

double ControlFace::size() const {
    return fontSize;
}

} // namespace platform
