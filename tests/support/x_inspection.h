// What a second X client sees of the windows under test (properties, pixels, the top-level
// windows), and what a window manager would do to them (give the focus, ask to close). Most
// tests run no window manager, so they play its part.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora::testing {

struct WindowProperty {
    std::string bytes;                // format 8
    std::vector<unsigned long> longs; // format 32, each item's 32 bits
};

// Empty when the window has no such property or is gone.
WindowProperty readProperty(::Display* display, Window window, Atom property);
WindowProperty readProperty(::Display* display, Window window, const char* propertyName);

// 0xRRGGBB at a point of the window; 0 when it cannot be read (a window that is gone).
std::uint32_t pixelAt(::Display* display, Window window, int x, int y);

// The last of the top-level windows that `wanted` accepts, in stacking order: the root's
// children, or under a window manager the windows inside its frames; 0 when none is.
Window topLevelWindow(::Display* display, const std::function<bool(Window)>& wanted);

// Gives the window the keyboard, as clicking on it would under a window manager.
void giveFocus(::Display* display, Window window);

// What a window manager sends for its close button: WM_DELETE_WINDOW.
void requestClose(::Display* display, Window window);

} // namespace velmora::testing
