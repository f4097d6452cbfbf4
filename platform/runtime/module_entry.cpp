// What every display module does on entry; see display/display_module.h.
#include "display/display_module.h"

#include "runtime/termination.h"

#include <cstring>

namespace platform {

bool enterDisplayModule(const char* version) {
    // Another version's program may pass other types through the same names.
    if (std::strcmp(version, VELMORA_VERSION) != 0) return false;
    // The module's own C++ runtime ends an uncaught exception as the program's does.
    installAbnormalTermination();
    return true;
}

} // namespace platform
