// Text measured by the control font's own advances, for the displays that show pixels. The
// font file behind them (control_face.h) is the Cairo side's business: only it includes this.
#pragma once

#include "drawing/text_measure.h"

namespace platform {

class ControlFace;

class PixelMeasure final : public TextMeasure {
public:
    PixelMeasure();
    ~PixelMeasure() override;

    Medium medium() const override { return Medium::Pixels; }
    FontMetrics metrics() const override;
    double advance(unsigned char codePageByte) const override;
    std::unique_ptr<Surface> makeSurface(DeviceScale scale, int logicalWidth,
                                         int logicalHeight) const override;

    // The face pixels are drawn in, opened when first needed.
    const ControlFace& face() const;

private:
    mutable std::unique_ptr<ControlFace> face_;
};

} // namespace platform
