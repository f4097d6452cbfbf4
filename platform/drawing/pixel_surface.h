// A pixel display's surface: a Cairo image at the display's scale; see surface.h.
#pragma once

#include "drawing/surface.h"

#include <cairo.h>

namespace platform {

class PixelSurface final : public Surface {
public:
    PixelSurface(int logicalWidth, int logicalHeight, int scale, const TextMeasure& measure);
    ~PixelSurface() override;

    int scale() const { return scale_; }
    PixelView pixels() const;

    bool suits(const TextMeasure& measure, int scale) const override;
    std::unique_ptr<Canvas> canvas(Point origin, Rect clip) override;
    void present(HWND window, SurfaceTarget& target) override;

private:
    cairo_surface_t* surface_;
    int scale_;
};

} // namespace platform
