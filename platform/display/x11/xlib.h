// The one place the X11 backend includes Xlib and its extensions, together with the display
// seam every backend file needs.
#pragma once

#include "display/display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
