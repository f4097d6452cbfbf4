// The environment a program under test is started with: the caller's, without anything that
// would lead it to the caller's desktop or let the caller's locale decide, and with what the
// test names. The C++ tests' form of velmora_testing.program_environment (the Python tests').
#pragma once

#include "temporary_folder.h"

#include <string>
#include <vector>

namespace velmora::testing {

class ProgramEnvironment {
public:
    // Drops DISPLAY, WAYLAND_DISPLAY, WAYLAND_SOCKET, XDG_RUNTIME_DIR,
    // DBUS_SESSION_BUS_ADDRESS, VELMORA_DISPLAY, LANG, LANGUAGE, LC_* and VELMORA_CODE_PAGE;
    // sets LANG=C.UTF-8 and XDG_RUNTIME_DIR to an empty folder of this object's own; then each
    // of `settings` ("NAME=value") replaces or adds its variable.
    explicit ProgramEnvironment(const std::vector<std::string>& settings);
    ProgramEnvironment(const ProgramEnvironment&) = delete;
    ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

    // For execve and posix_spawn; valid while this object lives.
    char** pointers() { return pointers_.data(); }

private:
    testsupport::TemporaryFolder runtimeDirectory_;
    std::vector<std::string> variables_;
    std::vector<char*> pointers_;
};

} // namespace velmora::testing
