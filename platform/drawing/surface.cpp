// What every surface keeps, and a terminal's grid of cells; see surface.h.
#include "drawing/surface.h"

#include "drawing/cell_canvas.h"

#include <algorithm>
#include <cstdint>

namespace platform {

Rect Surface::takeDamage() {
    const Rect logical = damage_.intersect({0, 0, logicalWidth_, logicalHeight_});
    damage_ = {};
    return logical;
}

// No terminal shows more than a few hundred cells a side; a huge window keeps a grid that
// size rather than gigabytes of cells nobody can see.
constexpr int largestGridSide = 1024;

CellSurface::CellSurface(int logicalWidth, int logicalHeight, const TextMeasure& measure)
    : Surface(logicalWidth, logicalHeight, measure),
      grid_(std::min(columnAt(logicalWidth), largestGridSide),
            std::min(rowAt(logicalHeight), largestGridSide)) {}

// Cells have no scale.
bool CellSurface::suits(const TextMeasure& measure, DeviceScale) const {
    return &measure == &this->measure();
}

std::unique_ptr<Canvas> CellSurface::canvas(Point origin, Rect clip) {
    return std::make_unique<CellCanvas>(grid_, origin, clip, measure());
}

void CellSurface::present(HWND window, SurfaceTarget& target) {
    if (!takeDamage().empty()) target.present(window, grid_);
}

} // namespace platform
