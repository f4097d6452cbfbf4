// The cell grid and the one mapping between logical pixels and cells; see cell_grid.h.
#include "drawing/cell_grid.h"

#include <cstddef>

namespace platform {
namespace {

// Rounds value / unit to the nearest whole number, halves upwards, for any sign; in 64 bits,
// so that no coordinate overflows.
int nearest(int value, int unit) {
    const long long doubled = 2LL * value + unit;
    const long long divisor = 2LL * unit;
    return static_cast<int>(doubled >= 0 ? doubled / divisor
                                         : -((-doubled + divisor - 1) / divisor));
}

} // namespace

int columnAt(int x) {
    return nearest(x, cellWidth);
}

int rowAt(int y) {
    return nearest(y, cellHeight);
}

Rect cellsOf(const Rect& pixels) {
    return {columnAt(pixels.left), rowAt(pixels.top), columnAt(pixels.right), rowAt(pixels.bottom)};
}

Point pointOfCell(int column, int row) {
    return {column * cellWidth, row * cellHeight + cellHeight / 2};
}

CellGrid::CellGrid(int columns, int rows)
    : columns_(std::max(0, columns)), rows_(std::max(0, rows)),
      cells_(static_cast<std::size_t>(columns_) * rows_) {}

Cell* CellGrid::at(int column, int row) {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return nullptr;
    return &cells_[static_cast<std::size_t>(row) * columns_ + column];
}

const Cell* CellGrid::at(int column, int row) const {
    return const_cast<CellGrid*>(this)->at(column, row);
}

} // namespace platform
