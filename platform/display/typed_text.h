// The characters a key press types, kept as the platform's TranslateMessage would make them,
// whichever display read the key.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Backspace, Tab, Enter and Escape give their control character, Ctrl+letter its control code
// (the display hands that code in `codePageText`), and no other control character (X's DEL
// for the Delete key, say) gets through.
std::string typedText(int virtualKey, bool control, std::string_view codePageText);

} // namespace platform
