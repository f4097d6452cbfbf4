// The controls' classes handed to the core's class table; see system_classes.h.
#include "system_classes.h"

#include "core/window.h"

namespace platform {

void registerSystemClasses() {
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    registerSystemClass("Button", buttonProc, CS_DBLCLKS, arrow);
    // Text is selected with the I-beam, as the platform's edit boxes show it.
    registerSystemClass("Edit", editProc, CS_DBLCLKS, LoadCursorA(nullptr, IDC_IBEAM));
    registerSystemClass("msctls_progress32", progressProc, 0, arrow);
}

} // namespace platform
