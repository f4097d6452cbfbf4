// A top-level window's pixels; see surface.h. Sizes are worked out in 64 bits and cut to
// largestSurfaceSide, so that no window size can overflow the pixel arithmetic.
#include "surface.h"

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

Surface::Surface(int logicalWidth, int logicalHeight, int scale)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, surfacePixels(logicalWidth, scale),
                                          surfacePixels(logicalHeight, scale))),
      logicalWidth_(logicalWidth), logicalHeight_(logicalHeight), scale_(scale) {}

Surface::~Surface() {
    cairo_surface_destroy(surface_);
}

PixelView Surface::pixels() const {
    cairo_surface_flush(surface_);
    return {reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_)),
            cairo_image_surface_get_width(surface_), cairo_image_surface_get_height(surface_),
            cairo_image_surface_get_stride(surface_)};
}

Rect Surface::takeDamage() {
    const Rect bounds{0, 0, logicalWidth_, logicalHeight_};
    const Rect logical = damage_.intersect(bounds);
    damage_ = {};
    if (logical.empty()) return {};
    const int width = cairo_image_surface_get_width(surface_);
    const int height = cairo_image_surface_get_height(surface_);
    const Rect device{scaled(logical.left, scale_, width), scaled(logical.top, scale_, height),
                      scaled(logical.right, scale_, width), scaled(logical.bottom, scale_, height)};
    return device.empty() ? Rect{} : device;
}

} // namespace platform
