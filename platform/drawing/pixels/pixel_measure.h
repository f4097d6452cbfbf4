// Text measured by the control font's own advances, for the displays that show pixels. The
// font file behind them (control_face.h) is the Cairo side's business: only it includes this.
#pragma once

#include "drawing/text_measure.h"

#include <memory>

namespace platform {

class ControlFace;

class PixelMeasure final : public TextMeasure {
public:
    PixelMeasure();
    ~PixelMeasure() override;

    FontMetrics metrics() const override;
    double advance(char32_t character) const override;

    // The face pixels are drawn in, opened when first needed.
    const ControlFace& face() const;

private:
    mutable std::unique_ptr<ControlFace> face_;
};

} // namespace platform
