// velmora-wayland.so's entry point; see display/display_module.h.
#include "display/display_module.h"

#include "display/wayland/wayland_display.h"

extern "C" [[gnu::visibility("default")]] platform::OpenDisplay
velmoraDisplayModule(const char* version, unsigned codePage) {
    return platform::enterDisplayModule(version, codePage) ? platform::openWaylandDisplay : nullptr;
}
