// Painting inside the core: update regions, the WM_PAINT that GetMessageA makes when nothing
// else waits, each top-level window's surface and putting it on the display.
#pragma once

#include "window.h"

namespace platform {

class Medium;

// What the display in use shows, which makes the top-level windows' surfaces.
const Medium& medium();

void invalidateWholeWindow(Window& window);
// Invalidates what lies behind a window in its parent, before it hides, moves or goes.
void invalidateBehind(Window& window);
void resizeSurface(Window& topLevel);
// The display lost the top-level window's picture: the whole surface goes to it again at the
// next present, without painting.
void presentAgain(Window& topLevel);
// The first window (top-level windows first, then each one's children in order) that needs
// painting and belongs to the filter window, or null.
HWND windowNeedingPaint(HWND filter);
// Puts every freshly painted area on the display.
void presentPaintedAreas();

} // namespace platform
