// A top-level window's pixels; see pixel_surface.h. Pixel sizes are worked out in 64 bits and
// cut to largestSurfaceSide, so that no window size can overflow the pixel arithmetic.
#include "drawing/pixels/pixel_surface.h"

#include "drawing/pixels/cairo_canvas.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

int surfacePixels(std::int64_t logical, DeviceScale scale) {
    return static_cast<int>(std::clamp<std::int64_t>(scale.pixels(logical), 1, largestSurfaceSide));
}

int clamped(std::int64_t device, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(device, 0, limit));
}

} // namespace

PixelSurface::PixelSurface(int logicalWidth, int logicalHeight, DeviceScale scale,
                           const PixelMeasure& measure)
    : Surface(logicalWidth, logicalHeight, measure),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, surfacePixels(logicalWidth, scale),
                                          surfacePixels(logicalHeight, scale))),
      scale_(scale), pixelMeasure_(measure) {}

PixelSurface::~PixelSurface() {
    cairo_surface_destroy(surface_);
}

PixelView PixelSurface::pixels() const {
    cairo_surface_flush(surface_);
    return {reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_)),
            cairo_image_surface_get_width(surface_), cairo_image_surface_get_height(surface_),
            cairo_image_surface_get_stride(surface_)};
}

bool PixelSurface::suits(const TextMeasure& measure, DeviceScale scale) const {
    return &measure == &this->measure() && scale == scale_;
}

std::unique_ptr<Canvas> PixelSurface::canvas(Point origin, Rect clip) {
    return std::make_unique<CairoCanvas>(surface_, scale_.factor(), origin, clip, pixelMeasure_);
}

void PixelSurface::present(SurfaceTarget& target) {
    const Rect logical = takeDamage();
    if (logical.empty()) return;
    const int width = cairo_image_surface_get_width(surface_);
    const int height = cairo_image_surface_get_height(surface_);
    // Every device pixel the logical damage touches, even in part (at a fractional scale).
    const Rect device{clamped(scale_.pixelsFloor(logical.left), width),
                      clamped(scale_.pixelsFloor(logical.top), height),
                      clamped(scale_.pixelsCeiling(logical.right), width),
                      clamped(scale_.pixelsCeiling(logical.bottom), height)};
    if (!device.empty()) target.present({.pixels = pixels(), .damage = device, .cells = nullptr});
}

} // namespace platform
