// Reads an RT_GROUP_ICON directory (a header and one entry per image, each naming the RT_ICON
// resource that holds the image) and picks the image whose size is nearest a wanted one.
#pragma once

#include "little_endian.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct IconSize {
    int width = 0;
    int height = 0;

    bool operator==(const IconSize&) const = default;
};

struct IconGroupEntry {
    IconSize size;
    std::uint16_t imageNumber = 0; // the RT_ICON resource of this image
};

// Nothing unless the directory declares icons and holds every entry it counts.
std::optional<std::vector<IconGroupEntry>> readIconGroup(ByteSpan data);

// The entry nearest in size (sum of the width and height differences, first one on a tie).
const IconGroupEntry& nearestIconGroupEntry(const std::vector<IconGroupEntry>& entries,
                                            IconSize wanted);

} // namespace platform
