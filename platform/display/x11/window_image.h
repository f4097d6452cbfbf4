// Putting a top-level window's picture on the screen: the damaged part of the core's surface
// goes to the X window with XPutImage, straight from the surface's own memory. The backend
// keeps no copy of the pixels; when the server loses part of the picture (Expose), the core
// presents its surface again.
#pragma once

#include "connection.h"

namespace platform::x11 {

// Puts `area` (surface pixels) of the surface on the window; a part outside the surface is
// left alone.
void putPixels(const Connection& connection, Window window, const PixelView& surface,
               const Rect& area);

} // namespace platform::x11
