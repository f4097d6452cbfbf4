// Opens the Wayland display backend: an xdg toplevel on the compositor named by
// WAYLAND_DISPLAY (or the default socket) for each top-level window. Nothing of libwayland is
// visible through this header.
#pragma once

#include "display/display.h"

#include <memory>
#include <string>

namespace platform {

// Null, with a one-line reason in error, when the display cannot be opened; compositorFound
// tells whether a compositor answered at all, so that start-up can try X11 when none did.
std::unique_ptr<DisplayBackend> openWaylandDisplay(std::string& error, bool& compositorFound);

} // namespace platform
