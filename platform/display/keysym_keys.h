// What the X11 and Wayland displays share about keys: the virtual key a keysym stands for, and
// the text a key press types as the platform's TranslateMessage makes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The virtual key of a keysym (X's and xkbcommon's values); 0 for one the platform has no
// virtual key for, which may still type text.
int virtualKeyOfKeysym(std::uint32_t keysym);
// The left or right key of a modifier keysym (VK_LSHIFT for Shift_L, ...), or 0.
int sidedVirtualKeyOfKeysym(std::uint32_t keysym);

// The typed characters, kept as the platform's TranslateMessage would make them: Backspace,
// Tab, Enter and Escape give their control character, Ctrl+letter its control code, and no
// other control character (X's DEL for the Delete key, say) gets through.
std::string typedText(int virtualKey, bool control, std::string_view codePageText);

} // namespace platform
