// The control font's measure; see pixel_measure.h.
#include "drawing/pixels/pixel_measure.h"

#include "drawing/pixels/control_face.h"
#include "drawing/pixels/pixel_surface.h"

namespace platform {

PixelMeasure::PixelMeasure() = default;

PixelMeasure::~PixelMeasure() = default;

const ControlFace& PixelMeasure::face() const {
    if (!face_) face_ = std::make_unique<ControlFace>();
    return *face_;
}

FontMetrics PixelMeasure::metrics() const {
    return face().metrics();
}

double PixelMeasure::advance(unsigned char codePageByte) const {
    return face().advance(codePageByte);
}

std::unique_ptr<Surface> PixelMeasure::makeSurface(DeviceScale scale, int logicalWidth,
                                                   int logicalHeight) const {
    return std::make_unique<PixelSurface>(logicalWidth, logicalHeight, scale, *this);
}

} // namespace platform
