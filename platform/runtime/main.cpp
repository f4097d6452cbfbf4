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
#include "runtime/termination.h"
#include "text/code_page.h"
#include "text/locale_code_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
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

// Each `open` below answers the display, or null with a one-line reason in error; it sets
// tryNext when nothing answered, so that the next display is tried when none was named.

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

// A display the program can show on: its name for VELMORA_DISPLAY, whether it is there to be
// tried when none is named, and how it opens; for one that cannot open while it is not there,
// even when named, why not.
struct DisplayChoice {
    std::string_view name;
    bool (*present)();
    std::unique_ptr<platform::DisplayBackend> (*open)(std::string& error, bool& tryNext);
    const char* absentWhenNamed = nullptr;
};

// In the order they are tried: a Wayland window when a compositor answers (WAYLAND_DISPLAY,
// or the default socket), else an X11 one when there is an X display, else the terminal the
// program was started from. A display's module is loaded only to open it: with no socket
// there is no compositor to ask.
constexpr DisplayChoice displays[] = {
    {"wayland", platform::waylandSocketPresent, openWayland},
    {"x11", xDisplayNamed, openX11, "DISPLAY is not set: no X display to open"},
    {"terminal", onATerminal, openTerminal},
};

// "wayland, x11 or terminal"
std::string displayNames() {
    std::string names;
    for (std::size_t i = 0; i < std::size(displays); ++i) {
        if (i > 0) names += i + 1 == std::size(displays) ? " or " : ", ";
        names += displays[i].name;
    }
    return names;
}

std::unique_ptr<platform::DisplayBackend> openNamed(std::string_view name, std::string& error) {
    const auto* named =
        std::find_if(std::begin(displays), std::end(displays),
                     [name](const DisplayChoice& each) { return each.name == name; });
    if (named == std::end(displays)) {
        error = "VELMORA_DISPLAY is \"" + std::string(name) + "\"; it must be " + displayNames();
        return nullptr;
    }
    if (named->absentWhenNamed && !named->present()) {
        error = "VELMORA_DISPLAY is " + std::string(name) + ", but " + named->absentWhenNamed;
        return nullptr;
    }
    bool tryNext = false;
    return named->open(error, tryNext);
}

// VELMORA_DISPLAY names the display; otherwise the first of `displays` that is there and
// answers, else nothing.
std::unique_ptr<platform::DisplayBackend> chooseDisplay(std::string& error) {
    if (const char* named = std::getenv("VELMORA_DISPLAY"); isSet(named))
        return openNamed(named, error);
    for (const DisplayChoice& each : displays) {
        if (!each.present()) continue;
        bool tryNext = false;
        auto display = each.open(error, tryNext);
        if (!tryNext) return display;
    }
    error = "no Wayland compositor, no X display (DISPLAY is not set), and standard input and "
            "output are not a terminal";
    return nullptr;
}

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
    auto display = chooseDisplay(error);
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
