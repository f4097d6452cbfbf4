// What the terminal shows around a window's cells: the form at the top left and, when there is
// room, a dim line under it naming the keys; a terminal smaller than the form shows the size
// it needs instead, until it is made large enough.
#pragma once

#include "drawing/cell_grid.h"

namespace platform::terminal {

CellGrid screenFor(const CellGrid& form, int columns, int rows);

} // namespace platform::terminal
