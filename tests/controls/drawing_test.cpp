// Pixel properties of the themed look, painted through a Canvas on a bare Cairo surface the
// way BeginPaint sets one up: frames lie on their rectangles, fills cover exactly their
// share, and nothing lands outside the painted window or its clip, at scale 1 and 2; and at
// 1.5, edges on whole device pixels.
#include "drawing/pixels/cairo_canvas.h"
#include "drawing/pixels/control_face.h"
#include "drawing/theme.h"

#include "text/code_page.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace platform {
namespace {

constexpr COLORREF untouched = RGB(255, 0, 255);

// Text measured and drawn as on a pixel display.
const PixelMeasure& measure() {
    static const PixelMeasure pixels;
    return pixels;
}

const ControlFace& face() {
    return measure().face();
}

std::uint32_t opaque(COLORREF color) {
    return 0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// A top-level client area of width x height logical pixels, filled with `untouched`.
class Surface {
public:
    Surface(int width, int height, int scale)
        : scale_(scale),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale)) {
        CairoCanvas(surface_, scale, {0, 0}, {0, 0, width, height}, measure())
            .fillRect({0, 0, width, height}, untouched);
    }
    ~Surface() { cairo_surface_destroy(surface_); }

    // A canvas for a window whose client area is `window`, clipped to it.
    CairoCanvas canvasFor(const Rect& window) {
        return CairoCanvas(surface_, scale_, {window.left, window.top}, window, measure());
    }

    std::uint32_t device(int x, int y) {
        cairo_surface_flush(surface_);
        const auto* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    }

    // Every device pixel of a logical pixel must agree, or the answer is 0.
    std::uint32_t at(int x, int y) {
        const std::uint32_t first = device(x * scale_, y * scale_);
        for (int dy = 0; dy < scale_; ++dy)
            for (int dx = 0; dx < scale_; ++dx)
                if (device(x * scale_ + dx, y * scale_ + dy) != first) return 0;
        return first;
    }

private:
    int scale_;
    cairo_surface_t* surface_;
};

class Drawing : public testing::TestWithParam<int> {};

// The form's bar, 461 pixels wide with a 1-pixel border: each share fills that part of the
// 459 inside, rounded down, so a pixel is filled only when it is earned in full.
TEST_P(Drawing, ProgressFillCoversExactlyItsShareOfTheInnerWidth) {
    const Rect bar{7, 65, 468, 85};
    struct Case {
        int percent;
        int filled; // pixels of the 459
    };
    for (const auto [percent, filled] :
         {Case{0, 0}, Case{1, 4}, Case{33, 151}, Case{50, 229}, Case{99, 454}, Case{100, 459}}) {
        Surface surface(480, 100, GetParam());
        const Rect bounds{0, 0, bar.width(), bar.height()};
        {
            CairoCanvas canvas = surface.canvasFor(bar);
            paintProgressBar(canvas, bounds, Fraction{percent, 100});
        }
        const int row = bar.top + bar.height() / 2;
        const int innerLeft = bar.left + 1;
        EXPECT_EQ(surface.at(bar.left - 1, row), opaque(untouched));
        EXPECT_EQ(surface.at(bar.left, row), opaque(theme::progressBorder));
        for (int x = innerLeft; x < bar.right - 1; ++x) {
            const COLORREF expected =
                x < innerLeft + filled ? theme::progressFill : theme::progressTrack;
            ASSERT_EQ(surface.at(x, row), opaque(expected)) << percent << "% x " << x;
        }
        EXPECT_EQ(surface.at(bar.right - 1, row), opaque(theme::progressBorder));
        EXPECT_EQ(surface.at(bar.right, row), opaque(untouched));
        EXPECT_EQ(surface.at(innerLeft, bar.top - 1), opaque(untouched));
        EXPECT_EQ(surface.at(innerLeft, bar.bottom), opaque(untouched));
    }
}

TEST_P(Drawing, EditBorderLiesOnItsRectangle) {
    const Rect edit{16, 24, 196, 44};
    for (const bool focused : {false, true}) {
        Surface surface(220, 60, GetParam());
        {
            CairoCanvas canvas = surface.canvasFor(edit);
            paintEditBox(canvas, {0, 0, edit.width(), edit.height()},
                         {.text = U"Alice", .caret = 5, .focused = focused});
        }
        const std::uint32_t border = opaque(focused ? theme::accent : theme::editBorder);
        for (int x = edit.left; x < edit.right; ++x) {
            ASSERT_EQ(surface.at(x, edit.top), border) << x;
            ASSERT_EQ(surface.at(x, edit.bottom - 1), border) << x;
            ASSERT_EQ(surface.at(x, edit.top - 1), opaque(untouched)) << x;
            ASSERT_EQ(surface.at(x, edit.bottom), opaque(untouched)) << x;
        }
        for (int y = edit.top; y < edit.bottom; ++y) {
            ASSERT_EQ(surface.at(edit.left, y), border) << y;
            ASSERT_EQ(surface.at(edit.right - 1, y), border) << y;
            ASSERT_EQ(surface.at(edit.left - 1, y), opaque(untouched)) << y;
            ASSERT_EQ(surface.at(edit.right, y), opaque(untouched)) << y;
        }
        // Inside: the white field, the text near the left, and the caret after it.
        EXPECT_EQ(surface.at(edit.right - 3, edit.top + 2), opaque(theme::editField));
        const Rect area =
            editTextArea({0, 0, edit.width(), edit.height()}).offset(edit.left, edit.top);
        const int caretX = area.left + measure().textWidth(U"Alice");
        const std::uint32_t atCaret = surface.at(caretX, edit.top + edit.height() / 2);
        EXPECT_EQ(atCaret == opaque(theme::text), focused) << "caret only with the focus";
    }
}

TEST_P(Drawing, SelectionIsHighlightedOnlyWithTheFocus) {
    const Rect edit{0, 0, 120, 20};
    for (const bool focused : {false, true}) {
        Surface surface(120, 20, GetParam());
        {
            CairoCanvas canvas = surface.canvasFor(edit);
            paintEditBox(canvas, edit,
                         {.text = U"Ren\u00E9e",
                          .selectionStart = 0,
                          .selectionEnd = 5,
                          .caret = 5,
                          .focused = focused});
        }
        const Rect area = editTextArea(edit);
        // Just inside the selection's left edge, at the top of the line box, no glyph ink.
        const int y = area.top + (area.height() - measure().metrics().lineHeight) / 2;
        EXPECT_EQ(surface.at(area.left, y), opaque(focused ? theme::selection : theme::editField));
    }
}

TEST_P(Drawing, ButtonStatesShowInFaceBorderAndFocusRectangle) {
    struct Case {
        ButtonLook look;
        COLORREF face;
        COLORREF border;
        bool focusRectangle;
    };
    const std::vector<Case> cases = {
        {{}, theme::buttonFace, theme::buttonBorder, false},
        {{.hot = true}, theme::hotButtonFace, theme::accent, false},
        {{.pressed = true, .hot = true},
         theme::pressedButtonFace,
         theme::pressedButtonBorder,
         false},
        {{.focused = true}, theme::buttonFace, theme::accent, true},
        {{.enabled = false, .focused = true},
         theme::disabledButtonFace,
         theme::disabledButtonBorder,
         false},
    };
    const Rect button{217, 12, 259, 54};
    for (const Case& row : cases) {
        Surface surface(300, 60, GetParam());
        {
            CairoCanvas canvas = surface.canvasFor(button);
            paintPushButton(canvas, {0, 0, button.width(), button.height()}, row.look);
        }
        const int middle = button.left + button.width() / 2 + 1;
        EXPECT_EQ(surface.at(middle, button.top), opaque(row.border));
        EXPECT_EQ(surface.at(button.left + 10, button.top + 20), opaque(row.face));
        // The dotted focus rectangle runs 3 pixels inside; its dots alternate.
        const bool dotted = surface.at(button.left + 3, button.top + 3) == opaque(theme::text) &&
                            surface.at(button.left + 4, button.top + 3) == opaque(row.face);
        EXPECT_EQ(dotted, row.focusRectangle);
        // Rounded: the very corner is neither face nor border.
        EXPECT_NE(surface.at(button.left, button.top), opaque(row.border));
        EXPECT_NE(surface.at(button.left, button.top), opaque(row.face));
        EXPECT_EQ(surface.at(button.left - 1, button.top + 20), opaque(untouched));
    }
}

// Each channel within `levels` of the other's: antialiasing is not exactly symmetric.
bool alike(std::uint32_t first, std::uint32_t second, int levels = 2) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>(first >> shift & 0xFF) -
                     static_cast<int>(second >> shift & 0xFF)) > levels)
            return false;
    return true;
}

// A button's corners are quarter circles of radius 3, each alike: the top left's device pixels
// as Cairo antialiases a 3-pixel arc at each scale (the border, then the face), the other three
// its mirror images.
TEST_P(Drawing, ButtonCornersAreQuarterCirclesAlikeAtEachCorner) {
    const std::map<int, std::vector<std::uint32_t>> topLeftCorner{
        {1,
         {0xFFFC0AFC, 0xFFCC96CC, 0xFFB2B0B2, 0xFFADADAD, 0xFFCC95CC, 0xFFBCBCBC, 0xFFDBDBDB,
          0xFFE1E1E1, 0xFFB2B0B2, 0xFFDBDBDB, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFADADAD, 0xFFE1E1E1,
          0xFFE1E1E1, 0xFFE1E1E1}},
        {2, {0xFFFF00FF, 0xFFFF00FF, 0xFFFC0BFC, 0xFFD582D5, 0xFFB9ADB9, 0xFFB0AFB0, 0xFFADADAD,
             0xFFADADAD, 0xFFFF00FF, 0xFFF328F3, 0xFFB8AFB8, 0xFFADADAD, 0xFFADADAD, 0xFFADADAD,
             0xFFADADAD, 0xFFADADAD, 0xFFFC0BFC, 0xFFB8AFB8, 0xFFADADAD, 0xFFB5B5B5, 0xFFD1D1D1,
             0xFFDFDFDF, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFD582D5, 0xFFADADAD, 0xFFB5B5B5, 0xFFDEDEDE,
             0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFB9ADB9, 0xFFADADAD, 0xFFD1D1D1,
             0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFB0AFB0, 0xFFADADAD,
             0xFFDFDFDF, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFADADAD,
             0xFFADADAD, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1,
             0xFFADADAD, 0xFFADADAD, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1, 0xFFE1E1E1,
             0xFFE1E1E1}}};
    const int scale = GetParam();
    const Rect button{10, 10, 52, 52};
    Surface surface(60, 60, scale);
    {
        CairoCanvas canvas = surface.canvasFor(button);
        paintPushButton(canvas, {0, 0, button.width(), button.height()}, {});
    }
    const int reach = 4 * scale; // the radius and the border's last pixel, in device pixels
    const int left = button.left * scale;
    const int top = button.top * scale;
    const int right = button.right * scale - 1;
    const int bottom = button.bottom * scale - 1;
    std::vector<std::uint32_t> topLeft;
    for (int y = 0; y < reach; ++y)
        for (int x = 0; x < reach; ++x) {
            const std::uint32_t pixel = surface.device(left + x, top + y);
            topLeft.push_back(pixel);
            EXPECT_TRUE(alike(surface.device(right - x, top + y), pixel)) << x << ", " << y;
            EXPECT_TRUE(alike(surface.device(left + x, bottom - y), pixel)) << x << ", " << y;
            EXPECT_TRUE(alike(surface.device(right - x, bottom - y), pixel)) << x << ", " << y;
        }
    EXPECT_EQ(topLeft, topLeftCorner.at(scale));
}

TEST_P(Drawing, IconIsDrawnCentredAtItsOwnSize) {
    IconImage icon{.width = 4, .height = 2, .pixels = std::vector<std::uint32_t>(8, 0xFF102030)};
    icon.pixels[0] = 0x00FFFFFF; // a transparent corner shows the face behind
    const Rect button{20, 10, 62, 52};
    Surface surface(80, 60, GetParam());
    {
        CairoCanvas canvas = surface.canvasFor(button);
        paintPushButton(canvas, {0, 0, 42, 42}, {.icon = &icon});
    }
    // Content is the 40 x 40 inside the border: the icon starts 18 and 19 pixels into it.
    const int left = button.left + 1 + 18;
    const int top = button.top + 1 + 19;
    EXPECT_EQ(surface.at(left, top), opaque(theme::buttonFace));
    EXPECT_EQ(surface.at(left + 1, top), 0xFF102030u);
    EXPECT_EQ(surface.at(left + 3, top + 1), 0xFF102030u);
    EXPECT_EQ(surface.at(left + 4, top + 1), opaque(theme::buttonFace));
    EXPECT_EQ(surface.at(left, top + 2), opaque(theme::buttonFace));
}

TEST_P(Drawing, GroupBoxFrameIsEtchedAndBrokenByItsCaption) {
    const Rect box{7, 5, 207, 55};
    Surface surface(220, 60, GetParam());
    {
        CairoCanvas canvas = surface.canvasFor(box);
        paintGroupBox(canvas, {0, 0, box.width(), box.height()},
                      {.caption = U"Your Name", .background = RGB(240, 240, 240)});
    }
    const int frameTop = box.top + measure().metrics().lineHeight / 2;
    const int pastCaption = box.left + 8 + measure().textWidth(U"Your Name") + 4;
    EXPECT_EQ(surface.at(pastCaption, frameTop), opaque(theme::etchShadow));
    EXPECT_EQ(surface.at(pastCaption, frameTop + 1), opaque(theme::etchHighlight));
    EXPECT_EQ(surface.at(box.left + 4, frameTop), opaque(theme::etchShadow));
    EXPECT_EQ(surface.at(box.left + 7, frameTop), opaque(RGB(240, 240, 240))) << "caption gap";
    EXPECT_EQ(surface.at(box.left, box.bottom - 2), opaque(theme::etchShadow));
    EXPECT_EQ(surface.at(box.right - 1, box.bottom - 1), opaque(theme::etchHighlight));
    // The inside is left alone: the edit box it frames paints there.
    EXPECT_EQ(surface.at(box.left + 20, box.top + 30), opaque(untouched));
}

TEST_P(Drawing, TextStaysInsideItsBoundsAndTheClip) {
    Surface surface(100, 30, GetParam());
    const Rect window{10, 5, 60, 25};
    {
        CairoCanvas canvas = surface.canvasFor(window);
        EXPECT_EQ(canvas.clipRect(), (Rect{0, 0, 50, 20}));
        // Asked to draw far past the window: only the window changes.
        canvas.drawText({U"Zo\u00EB and Ren\u00E9e and more",
                         {-4, 2},
                         {-100, -100, 200, 200}},
                        theme::text);
        canvas.fillRect({-50, 15, 500, 500}, RGB(0, 0, 255));
    }
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = window.contains({x, y});
            const bool changed = surface.at(x, y) != opaque(untouched);
            if (!inside) {
                ASSERT_FALSE(changed) << x << "," << y;
            }
            if (inside && y < window.top + 15 && changed) ++ink;
        }
    EXPECT_GT(ink, 20);
}

INSTANTIATE_TEST_SUITE_P(Scales, Drawing, testing::Values(1, 2));

TEST(ControlFont, IsReadFromItsFileWithoutFontconfig) {
    // A toy face would mean the file was not found and fontconfig was asked after all.
    EXPECT_EQ(cairo_font_face_get_type(face().face()), CAIRO_FONT_TYPE_FT);
    EXPECT_EQ(measure().metrics().lineHeight, 15); // DejaVu Sans at 12 pixels
    EXPECT_GT(measure().advance('W'), measure().advance('i'));
}

// Text widths and caret offsets round as std::lround does: halves away from zero.
TEST(Text, WholePixelsAreTheNearestWithHalvesAwayFromZero) {
    const struct {
        double x;
        int pixel;
    } cases[] = {
        {0.0, 0},    {0.49999999999999994, 0},
        {0.5, 1},    {2.5, 3},
        {3.3333, 3}, {3.6667, 4},
        {-0.4, 0},   {-0.5, -1},
        {-2.5, -3},  {65535.5, 65536},
    };
    for (const auto& row : cases)
        EXPECT_EQ(nearestWholePixel(row.x), row.pixel) << row.x;
}

TEST(Text, EachGlyphStartsOnAWholePixel) {
    // "i" is 3.33 pixels wide: the "l" after it starts on pixel 3, drawn as if alone there.
    ASSERT_NE(measure().advance('i'), 3.0);
    Surface afterI(20, 20, 1);
    Surface alone(20, 20, 1);
    afterI.canvasFor({0, 0, 20, 20}).drawText({U"il", {0, 0}, {0, 0, 20, 20}}, theme::text);
    alone.canvasFor({0, 0, 20, 20}).drawText({U"l", {3, 0}, {0, 0, 20, 20}}, theme::text);
    for (int y = 0; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            ASSERT_EQ(afterI.at(x, y), alone.at(x, y)) << x << "," << y;
}

// Every character of every ANSI code page the layer knows has a glyph in the control font
// and leaves ink where it is drawn; only the blanks (no-break space, soft hyphen) have none.
TEST(ControlFont, DrawsEveryCharacterOfEveryCodePage) {
    for (const unsigned codePage : codepage::knownCodePages()) {
        codepage::useCodePage(codePage);
        for (int value = 0x21; value < 0x100; ++value) {
            const auto byte = static_cast<unsigned char>(value);
            const char32_t character = codepage::toUnicode(byte);
            const bool unassigned = (character >= 0x7F && character < 0xA0) || character == 0xFFFD;
            if (unassigned || character == 0xA0 || character == 0xAD) continue;
            EXPECT_NE(face().glyph(character), 0u) << codePage << " byte " << value;
            Surface surface(20, 20, 1);
            const std::uint32_t blank = surface.at(0, 0);
            surface.canvasFor({0, 0, 20, 20})
                .drawText({std::u32string(1, character), {2, 2}, {0, 0, 20, 20}}, theme::text);
            int ink = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    ink += surface.at(x, y) != blank;
            EXPECT_GT(ink, 0) << codePage << " byte " << value;
        }
    }
    codepage::useCodePage(1252);
}

// At 1.5 device pixels a logical pixel, what the controls draw keeps to whole device pixels:
// a row across an edit box or a progress bar holds only the colours painted, none blended at
// an edge that fell inside a device pixel, and the edges lie where the logical ones round to.
class FractionalSurface {
public:
    static constexpr double scale = 1.5;
    FractionalSurface(int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, device(width), device(height))) {
        CairoCanvas(surface_, scale, {0, 0}, {0, 0, width, height}, measure())
            .fillRect({0, 0, width, height}, untouched);
    }
    ~FractionalSurface() { cairo_surface_destroy(surface_); }
    static int device(int logical) { return static_cast<int>(std::lround(logical * scale)); }

    CairoCanvas canvasFor(const Rect& window) {
        return CairoCanvas(surface_, scale, {window.left, window.top}, window, measure());
    }
    std::vector<std::uint32_t> deviceRow(int y) {
        cairo_surface_flush(surface_);
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_));
        return {row, row + cairo_image_surface_get_width(surface_)};
    }

private:
    cairo_surface_t* surface_;
};

TEST(FractionalDrawing, EditBorderEdgesLieOnWholeDevicePixels) {
    const Rect edit{17, 24, 197, 44};
    FractionalSurface surface(220, 60);
    {
        CairoCanvas canvas = surface.canvasFor(edit);
        paintEditBox(canvas, {0, 0, edit.width(), edit.height()}, {.text = U"", .focused = false});
    }
    const std::vector<std::uint32_t> row =
        surface.deviceRow(FractionalSurface::device(edit.top + 2));
    const int left = FractionalSurface::device(edit.left);   // 25.5 rounds to 26
    const int right = FractionalSurface::device(edit.right); // 295.5 rounds to 296
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        const bool border = (x >= left && x < FractionalSurface::device(edit.left + 1)) ||
                            (x >= FractionalSurface::device(edit.right - 1) && x < right);
        const COLORREF expected = x < left || x >= right ? untouched
                                  : border               ? theme::editBorder
                                                         : theme::editField;
        ASSERT_EQ(row[x], opaque(expected)) << "device x " << x;
    }
}

TEST(FractionalDrawing, ProgressFillEndsOnAWholeDevicePixel) {
    const Rect bar{7, 65, 468, 85};
    FractionalSurface surface(480, 100);
    const Rect bounds{0, 0, bar.width(), bar.height()};
    {
        CairoCanvas canvas = surface.canvasFor(bar);
        paintProgressBar(canvas, bounds, Fraction{78, 100});
    }
    const int innerLeft = bar.left + 1;
    const int split = innerLeft + 358; // 78% of the 459-pixel inside, rounded down
    const std::vector<std::uint32_t> row =
        surface.deviceRow(FractionalSurface::device(bar.top + bar.height() / 2));
    for (int x = FractionalSurface::device(innerLeft); x < FractionalSurface::device(bar.right - 1);
         ++x) {
        const COLORREF expected =
            x < FractionalSurface::device(split) ? theme::progressFill : theme::progressTrack;
        ASSERT_EQ(row[x], opaque(expected)) << "device x " << x;
    }
}

} // namespace
} // namespace platform
