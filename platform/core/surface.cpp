// A top-level window's pixels; see surface.h.
#include "surface.h"

#include <algorithm>

namespace platform {

Surface::Surface(int logicalWidth, int logicalHeight, int scale)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, logicalWidth * scale),
                                          std::max(1, logicalHeight * scale))),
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
    return {logical.left * scale_, logical.top * scale_, logical.right * scale_,
            logical.bottom * scale_};
}

} // namespace platform
