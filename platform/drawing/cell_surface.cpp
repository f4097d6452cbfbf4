// A terminal's side of drawing: text measured in cells, and the grid of cells a window is
// painted into; see medium.h and surface.h.
#include "drawing/cell_canvas.h"
#include "drawing/cell_grid.h"
#include "drawing/medium.h"
#include "drawing/surface.h"

#include <algorithm>

namespace platform {

// Laid out in cells: the line box one cell high, the baseline near its foot.
FontMetrics CellMeasure::metrics() const {
    return {cellHeight - 3, cellHeight};
}

double CellMeasure::advance(char32_t) const {
    return cellWidth;
}

std::unique_ptr<Surface> CellMedium::makeSurface(DeviceScale, int logicalWidth,
                                                 int logicalHeight) const {
    return std::make_unique<CellSurface>(logicalWidth, logicalHeight, measure_);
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

void CellSurface::present(SurfaceTarget& target) {
    if (!takeDamage().empty()) target.present({.pixels = {}, .damage = {}, .cells = &grid_});
}

} // namespace platform
