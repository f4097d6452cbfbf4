// What every display module does on entry; see display/display_module.h.
#include "display/display_module.h"

#include "runtime/termination.h"
#include "text/code_page.h"

#include <cstring>

namespace platform {

bool enterDisplayModule(const char* version, unsigned codePage) {
    // Another version's program may pass other types through the same names.
    if (std::strcmp(version, VELMORA_VERSION) != 0) return false;
    // The module's own C++ runtime ends an uncaught exception as the program's does, and its
    // own conversions follow the program's code page.
    installAbnormalTermination();
    codepage::useCodePage(codePage);
    return true;
}

} // namespace platform
