// The keymap file the compositor hands us, read without trusting what it says of it: the
// announced size may be larger than the file (a mapping read past its end is SIGBUS), and the
// descriptor may be no file at all (a pipe).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::wayland {

// Keymaps are a few dozen kilobytes; a size past this is not one.
constexpr std::uint32_t largestKeymapBytes = 16 << 20;

// The keymap's text, `announcedSize` bytes from the start of the file; none when the file
// is not a regular file, holds fewer bytes than announced, or the size is 0 or past the
// largest. Leaves the descriptor open.
std::optional<std::string> readKeymapFile(int descriptor, std::uint32_t announcedSize);

} // namespace platform::wayland
