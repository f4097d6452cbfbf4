// Canvas over a Cairo context: the user space is the painted window's client area in
// logical pixels, so every whole-number rectangle lands on whole device pixels at any scale.
#include "drawing/pixels/cairo_canvas.h"

#include "drawing/pixels/control_face.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

double red(COLORREF color) {
    return (color & 0xFF) / 255.0;
}
double green(COLORREF color) {
    return ((color >> 8) & 0xFF) / 255.0;
}
double blue(COLORREF color) {
    return ((color >> 16) & 0xFF) / 255.0;
}

// Icon pixels are straight alpha; Cairo wants premultiplied. Alpha is 0 or 255 in icons made
// from a mask, but a PNG icon may carry partial alpha, so premultiply properly.
std::uint32_t premultiplied(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 255) return pixel;
    auto channel = [&](int shift) { return ((pixel >> shift) & 0xFF) * alpha / 255 << shift; };
    return alpha << 24 | channel(16) | channel(8) | channel(0);
}

} // namespace

CairoCanvas::CairoCanvas(cairo_surface_t* target, double scale, Point origin, Rect clip,
                         const PixelMeasure& measure)
    : Canvas(measure), pixelMeasure_(measure), context_(cairo_create(target)), origin_(origin),
      clip_(clip) {
    cairo_scale(context_, scale, scale);
    // Within the surface, and never inverted, so that a fill can be cut to it with std::clamp.
    const DeviceEdges edges = roundedToDevice(clip.left, clip.top, clip.right, clip.bottom);
    const double width = cairo_image_surface_get_width(target);
    const double height = cairo_image_surface_get_height(target);
    const double left = std::clamp(edges.left, 0.0, width);
    const double top = std::clamp(edges.top, 0.0, height);
    deviceClip_ = {static_cast<int>(left), static_cast<int>(top),
                   static_cast<int>(std::clamp(edges.right, left, width)),
                   static_cast<int>(std::clamp(edges.bottom, top, height))};
    wholePixelRectangle(clip.left, clip.top, clip.right, clip.bottom);
    cairo_clip(context_);
    cairo_translate(context_, origin.x, origin.y);
}

CairoCanvas::~CairoCanvas() {
    cairo_destroy(context_);
}

Rect CairoCanvas::clipRect() const {
    return clip_.offset(-origin_.x, -origin_.y);
}

void CairoCanvas::setColor(COLORREF color) {
    cairo_set_source_rgb(context_, red(color), green(color), blue(color));
}

// Cairo's fill of an opaque colour over whole device pixels leaves exactly that colour in each
// of them, so the pixels are written here instead: a key press fills the edit box's field and
// its caret, and Cairo's path, clip and compositing for those cost more than the glyphs' fill.
void CairoCanvas::fillRect(const Rect& rect, COLORREF color) {
    const DeviceEdges edges = roundedToDevice(rect.left, rect.top, rect.right, rect.bottom);
    auto within = [](double edge, int low, int high) {
        return static_cast<int>(std::clamp(edge, double(low), double(high)));
    };
    const Rect device{within(edges.left, deviceClip_.left, deviceClip_.right),
                      within(edges.top, deviceClip_.top, deviceClip_.bottom),
                      within(edges.right, deviceClip_.left, deviceClip_.right),
                      within(edges.bottom, deviceClip_.top, deviceClip_.bottom)};
    if (device.empty()) return;
    cairo_surface_t* target = cairo_get_target(context_);
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    if (!data) return;
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(target));
    const std::uint32_t pixel =
        0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
    for (int y = device.top; y < device.bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::fill(row + device.left, row + device.right, pixel);
    }
    cairo_surface_mark_dirty_rectangle(target, device.left, device.top, device.width(),
                                       device.height());
}

CairoCanvas::DeviceEdges CairoCanvas::roundedToDevice(double left, double top, double right,
                                                      double bottom) const {
    cairo_user_to_device(context_, &left, &top);
    cairo_user_to_device(context_, &right, &bottom);
    return {std::round(left), std::round(top), std::round(right), std::round(bottom)};
}

void CairoCanvas::wholePixelRectangle(double left, double top, double right, double bottom) {
    DeviceEdges edges = roundedToDevice(left, top, right, bottom);
    cairo_device_to_user(context_, &edges.left, &edges.top);
    cairo_device_to_user(context_, &edges.right, &edges.bottom);
    cairo_rectangle(context_, edges.left, edges.top, edges.right - edges.left,
                    edges.bottom - edges.top);
}

void CairoCanvas::frameRect(const Rect& rect, COLORREF color) {
    if (rect.empty()) return;
    horizontalLine(rect.left, rect.right, rect.top, color);
    horizontalLine(rect.left, rect.right, rect.bottom - 1, color);
    verticalLine(rect.left, rect.top, rect.bottom, color);
    verticalLine(rect.right - 1, rect.top, rect.bottom, color);
}

void CairoCanvas::etchedFrame(const Rect& rect, COLORREF shadow, COLORREF highlight) {
    // The highlight first, one pixel below and to the right; the shadow lies over it.
    frameRect({rect.left + 1, rect.top + 1, rect.right, rect.bottom}, highlight);
    frameRect({rect.left, rect.top, rect.right - 1, rect.bottom - 1}, shadow);
}

void CairoCanvas::roundedPath(double left, double top, double right, double bottom, double radius) {
    radius = std::max(0.0, std::min({radius, (right - left) / 2, (bottom - top) / 2}));
    // Each corner is the one cubic curve cairo_arc makes of a quarter circle this small, written
    // out: cairo_arc works it out with sin, cos and tan, whose code and tables are some 60 KB
    // more of libm to page in, for four constants. The handles lie 4/3 tan(pi/8) of the way to
    // the corner.
    constexpr double handle = 4.0 / 3.0 * (1.4142135623730951 - 1);
    auto corner = [this](double fromX, double fromY, double cornerX, double cornerY, double toX,
                         double toY) {
        cairo_line_to(context_, fromX, fromY);
        cairo_curve_to(context_, fromX + handle * (cornerX - fromX),
                       fromY + handle * (cornerY - fromY), toX + handle * (cornerX - toX),
                       toY + handle * (cornerY - toY), toX, toY);
    };
    cairo_new_sub_path(context_);
    corner(right - radius, top, right, top, right, top + radius);
    corner(right, bottom - radius, right, bottom, right - radius, bottom);
    corner(left + radius, bottom, left, bottom, left, bottom - radius);
    corner(left, top + radius, left, top, left + radius, top);
    cairo_close_path(context_);
}

void CairoCanvas::fillRoundedRect(const Rect& rect, int radius, COLORREF color) {
    if (rect.empty()) return;
    setColor(color);
    roundedPath(rect.left, rect.top, rect.right, rect.bottom, radius);
    cairo_fill(context_);
}

void CairoCanvas::frameRoundedRect(const Rect& rect, int radius, COLORREF color) {
    if (rect.empty()) return;
    setColor(color);
    // The stroke's centre runs half a pixel inside, so the 1-pixel line covers the edge pixels.
    roundedPath(rect.left + 0.5, rect.top + 0.5, rect.right - 0.5, rect.bottom - 0.5, radius - 0.5);
    cairo_set_line_width(context_, 1);
    cairo_stroke(context_);
}

void CairoCanvas::horizontalLine(int left, int right, int y, COLORREF color) {
    fillRect({left, y, right, y + 1}, color);
}

void CairoCanvas::verticalLine(int x, int top, int bottom, COLORREF color) {
    fillRect({x, top, x + 1, bottom}, color);
}

void CairoCanvas::focusRect(const Rect& rect, COLORREF color) {
    if (rect.empty()) return;
    setColor(color);
    // Walk the edge clockwise so the dots keep their rhythm around the corners.
    auto dot = [&](int x, int y) { wholePixelRectangle(x, y, x + 1, y + 1); };
    int step = 0;
    for (int x = rect.left; x < rect.right; ++x)
        if (step++ % 2 == 0) dot(x, rect.top);
    for (int y = rect.top + 1; y < rect.bottom; ++y)
        if (step++ % 2 == 0) dot(rect.right - 1, y);
    for (int x = rect.right - 2; x >= rect.left; --x)
        if (step++ % 2 == 0) dot(x, rect.bottom - 1);
    for (int y = rect.bottom - 2; y > rect.top; --y)
        if (step++ % 2 == 0) dot(rect.left, y);
    cairo_fill(context_);
}

double CairoCanvas::onWholeDevicePixel(double x, double y) const {
    cairo_user_to_device(context_, &x, &y);
    x = std::round(x);
    cairo_device_to_user(context_, &x, &y);
    return x;
}

void CairoCanvas::drawText(const TextLine& line, COLORREF color) {
    const Rect& bounds = line.bounds;
    if (line.text.empty() || bounds.empty()) return;
    const ControlFace& font = pixelMeasure_.face();
    const double baseline = line.topLeft.y + font.metrics().ascent;
    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(line.text.size());
    double x = line.topLeft.x;
    for (const char32_t character : line.text) {
        // Glyphs wholly outside the bounds are skipped, so a 32767-character text costs
        // only what is visible.
        if (x + font.advance(character) >= bounds.left && x <= bounds.right)
            glyphs.push_back({font.glyph(character), onWholeDevicePixel(x, baseline), baseline});
        x += font.advance(character);
    }
    cairo_save(context_);
    wholePixelRectangle(bounds.left, bounds.top, bounds.right, bounds.bottom);
    cairo_clip(context_);
    cairo_set_font_face(context_, font.face());
    cairo_set_font_size(context_, font.size());
    cairo_set_font_options(context_, font.options());
    setColor(color);
    // Filled as outlines: Cairo's glyph compositor would set up a 256 KB glyph cache at its
    // first use. Each glyph starts on a whole device pixel, where the compositor puts it too,
    // so the text looks the same.
    cairo_glyph_path(context_, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_fill(context_);
    cairo_restore(context_);
}

int CairoCanvas::caretX(const TextLine& line, std::size_t index) const {
    const std::vector<int> offsets = measure().caretOffsets(line.text);
    return line.topLeft.x + offsets[std::min(index, line.text.size())];
}

void CairoCanvas::highlightText(const TextLine& line, std::size_t from, std::size_t to,
                                COLORREF background, COLORREF color) {
    if (from >= to) return;
    const int lineHeight = measure().metrics().lineHeight;
    const Rect selected =
        Rect{caretX(line, from), line.topLeft.y, caretX(line, to), line.topLeft.y + lineHeight}
            .intersect(line.bounds);
    fillRect(selected, background);
    drawText({line.text, line.topLeft, selected}, color);
}

void CairoCanvas::drawCaret(const TextLine& line, std::size_t index, COLORREF color) {
    const int top = line.topLeft.y;
    verticalLine(caretX(line, index), top, top + measure().metrics().lineHeight, color);
}

void CairoCanvas::drawIcon(const IconImage& icon, const Rect& area) {
    if (icon.width <= 0 || icon.height <= 0 || area.empty() ||
        icon.pixels.size() != static_cast<std::size_t>(icon.width) * icon.height)
        return;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, icon.width);
    std::vector<std::uint32_t> data(static_cast<std::size_t>(stride / 4) * icon.height);
    for (int row = 0; row < icon.height; ++row)
        for (int column = 0; column < icon.width; ++column)
            data[static_cast<std::size_t>(row) * (stride / 4) + column] =
                premultiplied(icon.pixels[static_cast<std::size_t>(row) * icon.width + column]);
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(data.data()),
                                            CAIRO_FORMAT_ARGB32, icon.width, icon.height, stride);
    const int left = area.left + (area.width() - icon.width) / 2;
    const int top = area.top + (area.height() - icon.height) / 2;
    cairo_save(context_);
    wholePixelRectangle(area.left, area.top, area.right, area.bottom);
    cairo_clip(context_);
    cairo_set_source_surface(context_, image, left, top);
    // Whole pixels stay whole pixels on a scaled surface instead of blurring.
    cairo_pattern_set_filter(cairo_get_source(context_), CAIRO_FILTER_NEAREST);
    cairo_paint(context_);
    cairo_restore(context_);
    cairo_surface_destroy(image);
}

void CairoCanvas::fillBar(const Rect& inner, Fraction filled, COLORREF fill, COLORREF track) {
    const int split =
        inner.left + std::clamp(filled.of(inner.width()), 0, std::max(0, inner.width()));
    fillRect({inner.left, inner.top, split, inner.bottom}, fill);
    fillRect({split, inner.top, inner.right, inner.bottom}, track);
}

} // namespace platform
