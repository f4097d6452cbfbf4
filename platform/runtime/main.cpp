// The Linux program's start-up code: choose a display, then call WinMain the way the
// platform's runtime does and end the process with its result. An exception that nothing
// catches ends the process as the platform's runtime does: no unwinding, the runtime's
// message on standard error, exit code 3.
#include "a11y/accessibility.h"
#include "core/module.h"
#include "display/display.h"
#include "display/x11/x11_display.h"
#include "runtime/termination.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

// A real window when there is an X display; the terminal display is not there yet.
bool chooseDisplay(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "no X display (DISPLAY is not set), and no other display backend is available yet";
        return false;
    }
    auto x11 = platform::openX11Display(error);
    if (!x11) return false;
    platform::useDisplay(std::move(x11));
    platform::a11y::offerAccessibility();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    platform::installAbnormalTermination();
    std::string error;
    if (!chooseDisplay(error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    // The platform hands WinMain the command line after the program name.
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return WinMain(platform::mainModule(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
