// The Linux program's start-up code: answer --help and --version, take the ANSI code page from
// the locale, choose a display (Wayland, X11, or the terminal), then call WinMain the way the
// platform's runtime does and end the process with its result. An exception that nothing
// catches ends the process as the platform's runtime does: no unwinding, the runtime's
// message on standard error, exit code 3.
#include "a11y/accessibility.h"
#include "controls/system_classes.h"
#include "display/display.h"
#include "display/display_module.h"
#include "display/terminal/terminal_display.h"
#include "display/terminal/terminal_session.h"
#include "display/wayland_socket.h"
#include "resources/module.h"
#include "runtime/command_line.h"
#include "runtime/display_choice.h"
#include "runtime/termination.h"
#include "text/code_page.h"
#include "text/locale_code_page.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>
#include <windows.h>

namespace {

bool isSet(const char* value) {
    return value && *value;
}

// A real window, and with it the window tree on the desktop's accessibility bus.
std::unique_ptr<platform::DisplayBackend>
withAccessibility(std::unique_ptr<platform::DisplayBackend> display) {
    if (display) platform::a11y::offerAccessibility();
    return display;
}

bool xDisplayNamed() {
    return isSet(std::getenv("DISPLAY"));
}

bool onATerminal() {
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

// The display of module velmora-NAME.so; serverAnswered is left as it is when the module
// does not load.
std::unique_ptr<platform::DisplayBackend>
openPixelDisplay(const std::string& name, std::string& error, bool& serverAnswered) {
    const platform::OpenDisplay open = platform::loadDisplayModule(name, error);
    return open ? withAccessibility(open(error, serverAnswered)) : nullptr;
}

// A compositor that does not answer leaves it to the next display; a module that cannot be
// loaded is a broken install, not a missing compositor.
std::unique_ptr<platform::DisplayBackend> openWayland(std::string& error, bool& tryNext) {
    bool compositorAnswered = true;
    auto display = openPixelDisplay("wayland", error, compositorAnswered);
    tryNext = !compositorAnswered;
    return display;
}

// An X display named in DISPLAY that does not open is reported, not passed over.
std::unique_ptr<platform::DisplayBackend> openX11(std::string& error, bool&) {
    bool serverAnswered = false;
    return openPixelDisplay("x11", error, serverAnswered);
}

// The terminal, given back before an abnormal end too (leaving is async-signal-safe, and
// does nothing before the terminal is taken): armed before anything of it changes.
std::unique_ptr<platform::DisplayBackend> openTerminal(std::string& error, bool&) {
    platform::setBeforeAbnormalEnd(platform::terminal::leaveSession);
    return platform::openTerminalDisplay(error);
}

// In the order they are tried: a Wayland window when a compositor answers (WAYLAND_DISPLAY,
// or the default socket), else an X11 one when there is an X display, else the terminal the
// program was started from. A display's module is loaded only to open it: with no socket
// there is no compositor to ask.
constexpr platform::DisplayChoice displays[] = {
    {"wayland", platform::waylandSocketPresent, openWayland},
    {"x11", xDisplayNamed, openX11, "DISPLAY is not set: no X display to open"},
    {"terminal", onATerminal, openTerminal},
};

} // namespace

int main(int argc, char** argv) {
    // argv[0] is the program's name, when the caller gave one at all.
    const std::span<char* const> all(argv, static_cast<std::size_t>(argc));
    if (const auto answered = platform::answerCommandLine(all.empty() ? all : all.subspan(1)))
        return *answered;
    platform::installAbnormalTermination();
    const auto codePage = platform::codepage::codePageOfEnvironment();
    if (!codePage.problem.empty()) {
        std::fprintf(stderr, "velmora: %s\n", codePage.problem.c_str());
        return 1;
    }
    platform::codepage::useCodePage(codePage.codePage);
    std::string error;
    auto display = platform::chooseDisplay(
        displays, std::getenv("VELMORA_DISPLAY"),
        "no Wayland compositor, no X display (DISPLAY is not set), and standard input and "
        "output are not a terminal",
        error);
    if (!display) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    platform::useDisplay(std::move(display));
    platform::registerSystemClasses();
    // Every argument was an option answered above, so WinMain's command line is empty.
    char commandLine[] = "";
    return WinMain(platform::mainModule(), nullptr, commandLine, SW_SHOWDEFAULT);
}
