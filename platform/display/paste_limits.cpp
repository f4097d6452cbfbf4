// The paste policy; see paste_limits.h.
#include "paste_limits.h"

namespace platform {

PasteLimits pasteLimits(std::size_t maximumCharacters, std::chrono::steady_clock::time_point now) {
    // A character takes at most four bytes of UTF-8, so this many bytes hold at least
    // maximumCharacters of them.
    const std::size_t keep =
        maximumCharacters < largestPasteBytes / 4 ? maximumCharacters * 4 : largestPasteBytes;
    return {now + pasteTimeout, keep};
}

} // namespace platform
