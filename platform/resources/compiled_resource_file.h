// The program's compiled resource file: resources/velmora.rc as the resource compiler wrote
// it, the very bytes the Windows program links, embedded in the Linux program at build time;
// and beside it what the program's icons look like in a character cell.
#pragma once

#include "little_endian.h"

#include <cstdint>
#include <span>

namespace platform {

ByteSpan compiledResourceFile();

struct IconCellLook {
    std::uint16_t number; // the icon resource's
    char32_t glyph;
};
std::span<const IconCellLook> iconCellLooks();

} // namespace platform
