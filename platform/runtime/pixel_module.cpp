// velmora-pixels.so's entry point; see pixel_displays.h.
#include "display/pixel_displays.h"

#include "display/wayland/wayland_display.h"
#include "display/x11/x11_display.h"
#include "runtime/termination.h"
#include "text/code_page.h"

#include <cstring>

extern "C" [[gnu::visibility("default")]] const platform::PixelDisplays*
velmoraPixelDisplays(const char* version, unsigned codePage) {
    // Another version's program may pass other types through the same names.
    if (std::strcmp(version, VELMORA_VERSION) != 0) return nullptr;
    // This module's own C++ runtime ends an uncaught exception as the program's does, and its
    // own conversions follow the program's code page.
    platform::installAbnormalTermination();
    platform::codepage::useCodePage(codePage);
    static constexpr platform::PixelDisplays displays{platform::openWaylandDisplay,
                                                      platform::openX11Display};
    return &displays;
}
