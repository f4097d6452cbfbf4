// The one place the X11 backend includes Xlib and its extensions. It must come after
// display.h: X.h defines FocusIn and FocusOut as event-type macros, which would otherwise
// rewrite the enumerators of EventKind, so those two are given other names here first.
#pragma once

#include "display/display.h"

namespace platform::x11 {
inline constexpr EventKind focusGained = EventKind::FocusIn;
inline constexpr EventKind focusLost = EventKind::FocusOut;
} // namespace platform::x11

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
