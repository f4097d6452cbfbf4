// The walk: DOS header -> "PE\0\0" -> COFF header -> PE32 optional header, whose data directory
// 2 locates the resource tree -> sections, to turn RVAs into file offsets -> the tree's three
// levels (type 16, first name, first language) -> the data entry: RVA and Size of the bytes.
#include "pe_version_resource.h"

#include "../../platform/resources/little_endian.h"

namespace tools {

namespace {

using platform::readDoubleWord;
using platform::readWord;
using Image = std::span<const std::uint8_t>;

constexpr std::uint16_t pe32Magic = 0x10B;
constexpr std::size_t coffHeaderSize = 20;
constexpr std::size_t resourceDirectoryOffsetInOptionalHeader = 96 + 2 * 8;
constexpr std::size_t sectionHeaderSize = 40;
constexpr std::size_t resourceDirectoryHeaderSize = 16;
constexpr std::uint32_t subdirectoryFlag = 0x80000000u;
constexpr std::uint32_t versionType = 16;

bool fits(Image image, std::size_t offset, std::size_t length) {
    return offset <= image.size() && length <= image.size() - offset;
}

struct Sections {
    std::size_t tableOffset = 0;
    std::size_t count = 0;

    std::optional<std::size_t> fileOffset(Image image, std::uint32_t rva) const {
        for (std::size_t index = 0; index < count; ++index) {
            const std::size_t header = tableOffset + index * sectionHeaderSize;
            const std::uint32_t virtualAddress = readDoubleWord(image, header + 12);
            const std::uint32_t rawSize = readDoubleWord(image, header + 16);
            if (rva >= virtualAddress && rva - virtualAddress < rawSize)
                return std::size_t{readDoubleWord(image, header + 20)} + (rva - virtualAddress);
        }
        return std::nullopt;
    }
};

// The offset field of the directory entry with `id`, or of the first entry when `id` is empty.
std::optional<std::uint32_t> directoryEntry(Image image, std::size_t directory,
                                            std::optional<std::uint32_t> id) {
    if (!fits(image, directory, resourceDirectoryHeaderSize)) return std::nullopt;
    const std::size_t count =
        std::size_t{readWord(image, directory + 12)} + readWord(image, directory + 14);
    const std::size_t entries = directory + resourceDirectoryHeaderSize;
    if (count == 0 || !fits(image, entries, count * 8)) return std::nullopt;
    for (std::size_t index = 0; index < count; ++index) {
        if (!id || readDoubleWord(image, entries + index * 8) == *id)
            return readDoubleWord(image, entries + index * 8 + 4);
    }
    return std::nullopt;
}

} // namespace

std::optional<PeResourceData> findVersionResource(Image image) {
    if (!fits(image, 0, 0x40)) return std::nullopt;
    const std::size_t peHeader = readDoubleWord(image, 0x3C);
    if (!fits(image, peHeader, 4 + coffHeaderSize) || readDoubleWord(image, peHeader) != 0x4550)
        return std::nullopt;
    const std::size_t optionalHeader = peHeader + 4 + coffHeaderSize;
    const std::size_t optionalHeaderSize = readWord(image, peHeader + 4 + 16);
    if (optionalHeaderSize < resourceDirectoryOffsetInOptionalHeader + 8 ||
        !fits(image, optionalHeader, optionalHeaderSize) ||
        readWord(image, optionalHeader) != pe32Magic)
        return std::nullopt;

    const Sections sections{optionalHeader + optionalHeaderSize, readWord(image, peHeader + 4 + 2)};
    if (!fits(image, sections.tableOffset, sections.count * sectionHeaderSize)) return std::nullopt;
    const std::optional<std::size_t> root = sections.fileOffset(
        image, readDoubleWord(image, optionalHeader + resourceDirectoryOffsetInOptionalHeader));
    if (!root) return std::nullopt;

    std::optional<std::uint32_t> next = directoryEntry(image, *root, versionType);
    for (int level = 0; level < 2 && next; ++level) {
        if (!(*next & subdirectoryFlag)) return std::nullopt;
        next = directoryEntry(image, *root + (*next & ~subdirectoryFlag), std::nullopt);
    }
    if (!next || (*next & subdirectoryFlag)) return std::nullopt;

    const std::size_t dataEntry = *root + *next;
    if (!fits(image, dataEntry, 16)) return std::nullopt;
    const std::optional<std::size_t> data =
        sections.fileOffset(image, readDoubleWord(image, dataEntry));
    const std::uint32_t size = readDoubleWord(image, dataEntry + 4);
    if (!data || !fits(image, *data, size)) return std::nullopt;
    return PeResourceData{*data, dataEntry + 4, size};
}

} // namespace tools
