// The image checksum: the file summed as 16-bit little-endian words with the carries folded
// back in, the CheckSum field itself counted as zero, plus the file's length.
#include "pe_checksum.h"

#include "../../platform/resources/little_endian.h"

namespace tools {

namespace {

constexpr std::size_t checksumOffsetInOptionalHeader = 64;

} // namespace

bool updatePeChecksum(Bytes& image) {
    if (image.size() < 0x40) return false;
    const std::size_t field = std::size_t{platform::readDoubleWord(image, 0x3C)} + 4 + 20 +
                              checksumOffsetInOptionalHeader;
    if (field > image.size() - 4) return false;

    std::uint64_t sum = 0;
    for (std::size_t offset = 0; offset < image.size(); offset += 2) {
        if (offset == field || offset == field + 2) continue;
        const std::uint32_t high = offset + 1 < image.size() ? image[offset + 1] : 0;
        sum += image[offset] | high << 8;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    const auto checksum = static_cast<std::uint32_t>(((sum & 0xFFFF) + (sum >> 16)) + image.size());
    for (int byte = 0; byte < 4; ++byte)
        image[field + byte] = static_cast<std::uint8_t>(checksum >> (8 * byte));
    return true;
}

} // namespace tools
