// A top-level window's pixels or cells; see surface.h. Pixel sizes are worked out in 64 bits
// and cut to largestSurfaceSide, so that no window size can overflow the pixel arithmetic.
#include "drawing/surface.h"

#include "drawing/cairo_canvas.h"
#include "drawing/cell_canvas.h"
#include "drawing/pixel_surface.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

int surfacePixels(std::int64_t logical, int scale) {
    return static_cast<int>(std::clamp<std::int64_t>(logical * scale, 1, largestSurfaceSide));
}

int scaled(int logical, int scale, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{logical} * scale, 0, limit));
}

} // namespace

Rect Surface::takeDamage() {
    const Rect logical = damage_.intersect({0, 0, logicalWidth_, logicalHeight_});
    damage_ = {};
    return logical;
}

// ---- pixels --------------------------------------------------------------------------------

PixelSurface::PixelSurface(int logicalWidth, int logicalHeight, int scale,
                           const TextMeasure& measure)
    : Surface(logicalWidth, logicalHeight, measure),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, surfacePixels(logicalWidth, scale),
                                          surfacePixels(logicalHeight, scale))),
      scale_(scale) {}

PixelSurface::~PixelSurface() {
    cairo_surface_destroy(surface_);
}

PixelView PixelSurface::pixels() const {
    cairo_surface_flush(surface_);
    return {reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_)),
            cairo_image_surface_get_width(surface_), cairo_image_surface_get_height(surface_),
            cairo_image_surface_get_stride(surface_)};
}

bool PixelSurface::suits(const TextMeasure& measure, int scale) const {
    return &measure == &this->measure() && scale == scale_;
}

std::unique_ptr<Canvas> PixelSurface::canvas(Point origin, Rect clip) {
    return std::make_unique<CairoCanvas>(surface_, scale_, origin, clip, measure());
}

void PixelSurface::present(HWND window, SurfaceTarget& target) {
    const Rect logical = takeDamage();
    if (logical.empty()) return;
    const int width = cairo_image_surface_get_width(surface_);
    const int height = cairo_image_surface_get_height(surface_);
    const Rect device{scaled(logical.left, scale_, width), scaled(logical.top, scale_, height),
                      scaled(logical.right, scale_, width), scaled(logical.bottom, scale_, height)};
    if (!device.empty()) target.present(window, pixels(), device);
}

// ---- cells ---------------------------------------------------------------------------------

// No terminal shows more than a few hundred cells a side; a huge window keeps a grid that
// size rather than gigabytes of cells nobody can see.
constexpr int largestGridSide = 1024;

CellSurface::CellSurface(int logicalWidth, int logicalHeight, const TextMeasure& measure)
    : Surface(logicalWidth, logicalHeight, measure),
      grid_(std::min(columnAt(logicalWidth), largestGridSide),
            std::min(rowAt(logicalHeight), largestGridSide)) {}

// Cells have no scale.
bool CellSurface::suits(const TextMeasure& measure, int) const {
    return &measure == &this->measure();
}

std::unique_ptr<Canvas> CellSurface::canvas(Point origin, Rect clip) {
    return std::make_unique<CellCanvas>(grid_, origin, clip, measure());
}

void CellSurface::present(HWND window, SurfaceTarget& target) {
    if (!takeDamage().empty()) target.present(window, grid_);
}

std::unique_ptr<Surface> makeSurface(const TextMeasure& measure, int scale, int logicalWidth,
                                     int logicalHeight) {
    if (measure.medium() == Medium::Cells)
        return std::make_unique<CellSurface>(logicalWidth, logicalHeight, measure);
    return std::make_unique<PixelSurface>(logicalWidth, logicalHeight, scale, measure);
}

} // namespace platform
