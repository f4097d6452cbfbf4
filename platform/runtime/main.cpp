// The Linux program's start-up code: choose a display (Wayland, X11, or the terminal), then call
// WinMain the way the platform's runtime does and end the process with its result. An exception
// that nothing catches ends the process as the platform's runtime does: no unwinding, the runtime's
// message on standard error, exit code 3.
#include "a11y/accessibility.h"
#include "controls/system_classes.h"
#include "display/display.h"
#include "display/terminal/terminal_display.h"
#include "display/terminal/terminal_session.h"
#include "display/wayland/wayland_display.h"
#include "display/x11/x11_display.h"
#include "resources/module.h"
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

// A real window, and with it the window tree on the desktop's accessibility bus.
std::unique_ptr<platform::Display> withAccessibility(std::unique_ptr<platform::Display> display) {
    if (display) platform::a11y::offerAccessibility();
    return display;
}

std::unique_ptr<platform::Display> openX11(std::string& error) {
    return withAccessibility(platform::openX11Display(error));
}

// The terminal, given back before an abnormal end too (leaving is async-signal-safe).
std::unique_ptr<platform::Display> openTerminal(std::string& error) {
    auto terminal = platform::openTerminalDisplay(error);
    if (terminal) platform::setBeforeAbnormalEnd(platform::terminal::leaveSession);
    return terminal;
}

// VELMORA_DISPLAY=wayland|x11|terminal picks a display; otherwise a Wayland window when a
// compositor answers (WAYLAND_DISPLAY, or the default socket), else an X11 one when there is
// an X display, else the terminal the program was started from, else nothing.
std::unique_ptr<platform::Display> chooseDisplay(std::string& error) {
    const char* forced = std::getenv("VELMORA_DISPLAY");
    bool compositorFound = false;
    if (isSet(forced)) {
        const std::string_view name = forced;
        if (name == "wayland")
            return withAccessibility(platform::openWaylandDisplay(error, compositorFound));
        if (name == "x11") return openX11(error);
        if (name == "terminal") return openTerminal(error);
        error =
            "VELMORA_DISPLAY is \"" + std::string(name) + "\"; it must be wayland, x11 or terminal";
        return nullptr;
    }
    auto wayland = platform::openWaylandDisplay(error, compositorFound);
    if (compositorFound) return withAccessibility(std::move(wayland));
    if (isSet(std::getenv("DISPLAY"))) return openX11(error);
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return openTerminal(error);
    error = "no Wayland compositor, no X display (DISPLAY is not set), and standard input and "
            "output are not a terminal";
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
    platform::registerSystemClasses();
    // The platform hands WinMain the command line after the program name.
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return WinMain(platform::mainModule(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
