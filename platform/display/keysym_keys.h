// What the X11 and Wayland displays share about keys: the virtual key a keysym stands for.
#pragma once

#include <cstdint>

namespace platform {

// The virtual key of a keysym (X's and xkbcommon's values); 0 for one the platform has no
// virtual key for, which may still type text.
int virtualKeyOfKeysym(std::uint32_t keysym);
// The left or right key of a modifier keysym (VK_LSHIFT for Shift_L, ...), or 0.
int sidedVirtualKeyOfKeysym(std::uint32_t keysym);

} // namespace platform
