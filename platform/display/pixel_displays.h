// The displays that show pixels, Wayland and X11, with all they draw with (Cairo, FreeType,
// fontconfig, Xlib, libwayland, xkbcommon), live in a module of their own, velmora-pixels.so,
// which the program loads only when it opens one of them: a run in a terminal maps none of
// it. The module is built with the program from the same sources and carries its own copy of
// the C++ runtime and of the layer's lower areas; what state they keep (the code page) is
// handed over at its entry.
#pragma once

#include "display/display.h"

#include <memory>
#include <string>

namespace platform {

struct PixelDisplays {
    std::unique_ptr<DisplayBackend> (*openWayland)(std::string& error, bool& compositorFound);
    std::unique_ptr<DisplayBackend> (*openX11)(std::string& error);
};

// The program's side (its start-up code loads the module): the module's displays, or null with
// a one-line reason in error.
const PixelDisplays* loadPixelDisplays(std::string& error);

} // namespace platform

// The module's one entry point: its displays, converting text in `codePage`, when the module
// is of the program's `version`; null when it is not.
extern "C" const platform::PixelDisplays* velmoraPixelDisplays(const char* version,
                                                               unsigned codePage);
