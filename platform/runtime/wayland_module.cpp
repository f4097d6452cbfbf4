// velmora-wayland.so's entry point; see display/display_module.h.
#include "display/display_module.h"

#include "display/wayland/wayland_display.h"

extern "C" [[gnu::visibility("default")]] platform::OpenDisplay
velmoraDisplayModule(const char* version) {
    return platform::enterDisplayModule(version) ? platform::openWaylandDisplay : nullptr;
}
