// The Linux program's start-up code: choose a display (X11, or the terminal), then call WinMain the
// way the platform's runtime does and end the process with its result. An exception that nothing
// catches ends the process as the platform's runtime does: no unwinding, the runtime's
// message on standard error, exit code 3.
#include "core/module.h"
#include "display/display.h"
#include "display/terminal/terminal_display.h"
#include "display/x11/x11_display.h"
#include "runtime/termination.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <windows.h>

namespace {

bool isSet(const char* value) {
    return value && *value;
}

// VELMORA_DISPLAY=x11|terminal picks a display; otherwise a real window when there is an X
// display, else the terminal the program was started from, else nothing.
std::unique_ptr<platform::Display> chooseDisplay(std::string& error) {
    const char* forced = std::getenv("VELMORA_DISPLAY");
    if (isSet(forced)) {
        const std::string_view name = forced;
        if (name == "x11") return platform::openX11Display(error);
        if (name == "terminal") return platform::openTerminalDisplay(error);
        error = "VELMORA_DISPLAY is \"" + std::string(name) + "\"; it must be x11 or terminal";
        return nullptr;
    }
    if (isSet(std::getenv("DISPLAY"))) return platform::openX11Display(error);
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return platform::openTerminalDisplay(error);
    error = "no X display (DISPLAY is not set), and standard input and output are not a terminal";
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    platform::installAbnormalTermination();
    std::string error;
    auto display = chooseDisplay(error);
    if (!display) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    platform::useDisplay(std::move(display));
    // The platform hands WinMain the command line after the program name.
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return WinMain(platform::mainModule(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
