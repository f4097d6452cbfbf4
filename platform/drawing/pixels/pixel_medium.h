// Pixels painted through Cairo in the control font: the medium of every display that shows
// pixels; see medium.h.
#pragma once

#include "drawing/medium.h"
#include "drawing/pixels/pixel_measure.h"

namespace platform {

class PixelMedium final : public Medium {
public:
    const TextMeasure& measure() const override { return measure_; }
    std::unique_ptr<Surface> makeSurface(DeviceScale scale, int logicalWidth,
                                         int logicalHeight) const override;

private:
    PixelMeasure measure_;
};

} // namespace platform
