// The control font's measure, and the medium it lays text out for; see pixel_measure.h and
// pixel_medium.h.
#include "drawing/pixels/pixel_measure.h"

#include "drawing/pixels/control_face.h"
#include "drawing/pixels/pixel_medium.h"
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

double PixelMeasure::advance(char32_t character) const {
    return face().advance(character);
}

std::unique_ptr<Surface> PixelMedium::makeSurface(DeviceScale scale, int logicalWidth,
                                                  int logicalHeight) const {
    return std::make_unique<PixelSurface>(logicalWidth, logicalHeight, scale, measure_);
}

} // namespace platform
