// The non-client frame: how much of a window's outer rectangle its caption and borders take.
// The figures are those of the platform at 96 DPI, so an outer 485 x 125 window with caption
// and sizing frame keeps the same 469 x 86 client area here as there.
#pragma once

#include "drawing/geometry.h"

#include <windows.h>

namespace platform {

// Thickness of the frame on each side (left, top, right, bottom) for a window of this style.
Rect frameThickness(DWORD style);

} // namespace platform
