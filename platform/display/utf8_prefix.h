// Clipboard text is kept up to a byte count, and UTF-8 cut there may end inside a character.
#pragma once

#include <string_view>

namespace platform {

// The text without a character cut short at its end: that part is dropped rather than read
// as a bad sequence.
std::string_view withoutCutCharacter(std::string_view utf8);

} // namespace platform
