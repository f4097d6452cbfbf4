// What the layer's controls need from painting: the canvas behind the device context that
// BeginPaint hands out. Its origin is the painted window's client top-left and it is clipped
// to that window's client area and update region.
#pragma once

#include <windows.h>

namespace platform {

class Canvas;

// Null for a device context that BeginPaint did not hand out, or that EndPaint released.
Canvas* canvasOf(HDC deviceContext);

} // namespace platform
