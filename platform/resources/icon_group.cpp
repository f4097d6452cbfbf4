// Group layout: reserved WORD 0, type WORD (1 icon, 2 cursor), count WORD, then per image
// 14 bytes: width, height (0 meaning 256), colour count, reserved (BYTEs), planes, bit count
// (WORDs), size in bytes (DWORD) and the RT_ICON number (WORD).
#include "icon_group.h"

#include <cstdlib>

namespace platform {

namespace {

constexpr std::size_t directoryHeaderSize = 6;
constexpr std::size_t directoryEntrySize = 14;
constexpr std::uint16_t iconDirectoryType = 1;

int dimension(std::uint8_t stored) {
    return stored == 0 ? 256 : stored;
}

} // namespace

std::optional<std::vector<IconGroupEntry>> readIconGroup(ByteSpan data) {
    if (data.size() < directoryHeaderSize) return std::nullopt;
    if (readWord(data, 0) != 0 || readWord(data, 2) != iconDirectoryType) return std::nullopt;
    const std::size_t count = readWord(data, 4);
    if (count == 0 || (data.size() - directoryHeaderSize) / directoryEntrySize < count)
        return std::nullopt;

    std::vector<IconGroupEntry> entries;
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t offset = directoryHeaderSize + index * directoryEntrySize;
        entries.push_back(
            {{dimension(data[offset]), dimension(data[offset + 1])}, readWord(data, offset + 12)});
    }
    return entries;
}

const IconGroupEntry& nearestIconGroupEntry(const std::vector<IconGroupEntry>& entries,
                                            IconSize wanted) {
    const auto distance = [wanted](const IconGroupEntry& entry) {
        return std::abs(entry.size.width - wanted.width) +
               std::abs(entry.size.height - wanted.height);
    };
    const IconGroupEntry* nearest = &entries.front();
    for (const IconGroupEntry& entry : entries) {
        if (distance(entry) < distance(*nearest)) nearest = &entry;
    }
    return *nearest;
}

} // namespace platform
