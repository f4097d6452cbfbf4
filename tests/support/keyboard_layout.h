// Puts keysyms on free keycodes of the test server, as a keyboard layout that has those keys
// would. Without it xdotool binds a missing keysym to a spare key for one press and unbinds it
// right after, and a program that looks the key up a moment later finds nothing there.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace velmora::testing {

void addKeysToLayout(::Display* display, const std::vector<KeySym>& keysyms);

} // namespace velmora::testing
