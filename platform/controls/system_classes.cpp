// The controls' classes handed to the core's class table; see system_classes.h.
#include "system_classes.h"

#include "core/window.h"

namespace platform {

void registerSystemClasses() {
    registerSystemClass("Button", buttonProc, CS_DBLCLKS);
    registerSystemClass("Edit", editProc, CS_DBLCLKS);
    registerSystemClass("msctls_progress32", progressProc, 0);
}

} // namespace platform
