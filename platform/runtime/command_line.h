// What the Linux program's command line asks before anything starts: --help and --version
// answer and end, anything else on the line is refused. The Windows program has no such
// options; there the command line goes to WinMain, which ignores it.
#pragma once

#include <optional>
#include <span>

namespace platform {

// The exit status to end with at once, or nothing when the program is to start. Writes the
// help, the version, or one line on standard error for an argument it does not know (2).
std::optional<int> answerCommandLine(std::span<char* const> arguments);

} // namespace platform
