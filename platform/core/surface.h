// The pixels of one top-level window: a Cairo image surface at the display's scale, at most
// largestSurfaceSide on each side, and the part of it painted since it was last put on the
// display.
#pragma once

#include "display/display.h"
#include "geometry.h"

#include <cairo.h>

namespace platform {

class Surface {
public:
    Surface(int logicalWidth, int logicalHeight, int scale);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    cairo_surface_t* cairo() const { return surface_; }
    int scale() const { return scale_; }
    int logicalWidth() const { return logicalWidth_; }
    int logicalHeight() const { return logicalHeight_; }
    PixelView pixels() const;

    void addDamage(const Rect& logical) { damage_ = damage_.unite(logical); }
    // The damage in surface pixels, forgotten once taken.
    Rect takeDamage();

private:
    cairo_surface_t* surface_;
    int logicalWidth_;
    int logicalHeight_;
    int scale_;
    Rect damage_;
};

} // namespace platform
