// A pixel display's surface: a Cairo image at the display's scale; see surface.h.
#pragma once

#include "drawing/pixels/pixel_measure.h"
#include "drawing/surface.h"

#include <cairo.h>

namespace platform {

class PixelSurface final : public Surface {
public:
    PixelSurface(int logicalWidth, int logicalHeight, DeviceScale scale,
                 const PixelMeasure& measure);
    ~PixelSurface() override;

    DeviceScale scale() const { return scale_; }
    PixelView pixels() const;

    bool suits(const TextMeasure& measure, DeviceScale scale) const override;
    std::unique_ptr<Canvas> canvas(Point origin, Rect clip) override;
    void present(SurfaceTarget& target) override;

private:
    cairo_surface_t* surface_;
    DeviceScale scale_;
    const PixelMeasure& pixelMeasure_; // the surface's measure, which has the font
};

} // namespace platform
