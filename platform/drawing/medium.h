// What a display draws on: pixels painted at a scale, or a terminal's character cells. One
// object measures text as it will be drawn there and makes the surfaces it is drawn on, so
// that what lays text out and what draws it always agree. Each display brings its own
// (DisplayBackend::makeMedium); the core keeps the one in use.
#pragma once

#include "drawing/device_scale.h"
#include "drawing/text_measure.h"

#include <memory>

namespace platform {

class Surface;

class Medium {
public:
    Medium() = default;
    virtual ~Medium() = default;
    Medium(const Medium&) = delete;
    Medium& operator=(const Medium&) = delete;

    virtual const TextMeasure& measure() const = 0;
    // The surface of a top-level client area of this size, its text laid out by measure()
    // (pixels at `scale`; cells have none).
    virtual std::unique_ptr<Surface> makeSurface(DeviceScale scale, int logicalWidth,
                                                 int logicalHeight) const = 0;
};

// A terminal's: every character one cell.
class CellMedium final : public Medium {
public:
    const TextMeasure& measure() const override { return measure_; }
    std::unique_ptr<Surface> makeSurface(DeviceScale scale, int logicalWidth,
                                         int logicalHeight) const override;

private:
    CellMeasure measure_;
};

} // namespace platform
