// How much of another program's clipboard a display reads, and for how long: the one paste
// policy of the X11 and Wayland displays. An owner that has hung, or vanished mid-transfer,
// must not hang us: the paste then gives nothing. No owner can exhaust our memory: a paste
// keeps at most largestPasteBytes, whatever the caller would take.
#pragma once

#include <chrono>
#include <cstddef>

namespace platform {

// Owners answer in milliseconds, and even megabytes by INCR take a fraction of a second on a
// slow link.
constexpr std::chrono::seconds pasteTimeout{2};
constexpr std::size_t largestPasteBytes = 16 << 20;

struct PasteLimits {
    std::chrono::steady_clock::time_point deadline; // the paste gives nothing after it
    std::size_t keepBytes = 0;                      // of the owner's UTF-8, at most
};

// The limits of a paste started at `now` by a caller that needs no more than
// maximumCharacters of the text (std::string::npos: all of it).
PasteLimits pasteLimits(std::size_t maximumCharacters, std::chrono::steady_clock::time_point now);

} // namespace platform
