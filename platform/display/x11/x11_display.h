// Opens the X11 display backend: a real window on the X server named by DISPLAY for each
// top-level window, drawn from the core's surfaces and fed by real keyboard, pointer and
// clipboard. Nothing of Xlib is visible through this header.
#pragma once

#include "display/display.h"

#include <memory>
#include <string>

namespace platform {

// Null, with a one-line reason in error, when the display cannot be opened.
std::unique_ptr<DisplayBackend> openX11Display(std::string& error);

} // namespace platform
