// The displays that show pixels live in modules of their own, loaded only to open one:
// velmora-wayland.so (libwayland, xkbcommon) and velmora-x11.so (Xlib), each with the Cairo
// side of drawing (Cairo, FreeType, fontconfig). A run in a terminal maps none of them, and an
// X11 run none of Wayland's. Each module is built with the program from the same sources and
// carries its own copy of the C++ runtime and of the layer's lower areas, which therefore keep
// no state the program sets: text crosses the seam as UTF-8, so no code page is handed over.
#pragma once

#include "display/display.h"

#include <memory>
#include <string>

namespace platform {

// Opens the module's display: null, with a one-line reason in error, when it cannot be opened;
// serverAnswered tells whether its server answered at all, so that start-up can try another.
using OpenDisplay = std::unique_ptr<DisplayBackend> (*)(std::string& error, bool& serverAnswered);

// The program's side (its start-up code loads the modules): velmora-NAME.so's display, or null
// with a one-line reason in error.
OpenDisplay loadDisplayModule(const std::string& name, std::string& error);

// A module's side: whether it can serve a program of `version`; if so, its runtime now ends
// as the program's does.
bool enterDisplayModule(const char* version);

} // namespace platform

// Each module's one entry point: its display, when the module is of the program's `version`;
// null when it is not.
extern "C" platform::OpenDisplay velmoraDisplayModule(const char* version);
