// The terminal display: the program's top-level window drawn in character cells in the
// terminal it was started from, used with keys and mouse. The first visible top-level window
// is the one shown, at the terminal's top left. Start reading at nextEvent().
#pragma once

#include "display/display.h"

#include <memory>
#include <string>

namespace platform {

// Null, with a reason, when standard input and output cannot be used as a terminal.
std::unique_ptr<DisplayBackend> openTerminalDisplay(std::string& error);

} // namespace platform
