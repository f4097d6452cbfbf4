// Keyboard focus and mouse capture, as the rest of the core resets them.
#pragma once

namespace platform {

void resetFocus();

} // namespace platform
