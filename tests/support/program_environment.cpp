// What a program under test is not given of the caller's environment; see program_environment.h.
#include "program_environment.h"

#include <algorithm>
#include <array>
#include <string_view>

extern char** environ;

namespace velmora::testing {
namespace {

// Its X display, its compositor (by name, a handed-over socket, or wayland-0 in its runtime
// directory), its session bus (where a screen reader would find the program's windows), a
// display it forces; and its locale and code page, which decide how names are scored.
constexpr std::array<std::string_view, 9> callersOwn = {"DISPLAY",
                                                        "WAYLAND_DISPLAY",
                                                        "WAYLAND_SOCKET",
                                                        "XDG_RUNTIME_DIR",
                                                        "DBUS_SESSION_BUS_ADDRESS",
                                                        "VELMORA_DISPLAY",
                                                        "LANG",
                                                        "LANGUAGE",
                                                        "VELMORA_CODE_PAGE"};

std::string_view nameOf(std::string_view variable) {
    return variable.substr(0, variable.find('='));
}

bool isCallersOwn(std::string_view name) {
    return name.starts_with("LC_") ||
           std::find(callersOwn.begin(), callersOwn.end(), name) != callersOwn.end();
}

} // namespace

ProgramEnvironment::ProgramEnvironment(const std::vector<std::string>& settings) {
    for (char** each = environ; *each; ++each)
        if (!isCallersOwn(nameOf(*each))) variables_.emplace_back(*each);
    std::vector<std::string> given = {"LANG=C.UTF-8",
                                      "XDG_RUNTIME_DIR=" + runtimeDirectory_.path().string()};
    given.insert(given.end(), settings.begin(), settings.end());
    for (const std::string& setting : given) {
        std::erase_if(variables_, [&](const std::string& variable) {
            return nameOf(variable) == nameOf(setting);
        });
        variables_.push_back(setting);
    }
    for (std::string& variable : variables_)
        pointers_.push_back(variable.data());
    pointers_.push_back(nullptr);
}

} // namespace velmora::testing
