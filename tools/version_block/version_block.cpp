// Block layout: wLength (the block with its children, without trailing padding), wValueLength,
// wType, the NUL-terminated UTF-16 key, padding to a DWORD, the value, then each child block
// on a DWORD boundary.
#include "version_block.h"

#include "../../platform/resources/little_endian.h"

namespace tools {

namespace {

using platform::alignToDoubleWord;
using platform::readWord;

constexpr std::size_t blockHeaderSize = 6;

} // namespace

std::optional<VersionBlock> readVersionBlock(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < blockHeaderSize) return std::nullopt;
    const std::size_t length = readWord(bytes, 0);
    if (length < blockHeaderSize || length > bytes.size()) return std::nullopt;
    bytes = bytes.first(length);

    VersionBlock block;
    block.valueLength = readWord(bytes, 2);
    block.isText = readWord(bytes, 4) == 1;
    std::size_t offset = blockHeaderSize;
    for (;; offset += 2) {
        if (offset + 2 > bytes.size()) return std::nullopt;
        const std::uint16_t unit = readWord(bytes, offset);
        if (unit == 0) break;
        block.key.push_back(static_cast<char16_t>(unit));
    }
    offset = alignToDoubleWord(offset + 2);

    const std::size_t valueSize =
        block.isText ? 2 * std::size_t{block.valueLength} : block.valueLength;
    if (valueSize > 0) {
        if (offset + valueSize > bytes.size()) return std::nullopt;
        block.value.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                           bytes.begin() + static_cast<std::ptrdiff_t>(offset + valueSize));
        offset = alignToDoubleWord(offset + valueSize);
    }
    while (offset < bytes.size()) {
        std::optional<VersionBlock> child = readVersionBlock(bytes.subspan(offset));
        if (!child) return std::nullopt;
        offset = alignToDoubleWord(offset + readWord(bytes, offset));
        block.children.push_back(std::move(*child));
    }
    return block;
}

Bytes writeVersionBlock(const VersionBlock& block) {
    Bytes bytes(blockHeaderSize, 0);
    for (char16_t unit : block.key)
        appendLittleEndian16(bytes, static_cast<std::uint16_t>(unit));
    appendLittleEndian16(bytes, 0);
    if (!block.value.empty()) {
        padToDoubleWord(bytes, 0);
        bytes.insert(bytes.end(), block.value.begin(), block.value.end());
    }
    for (const VersionBlock& child : block.children) {
        padToDoubleWord(bytes, 0);
        const Bytes childBytes = writeVersionBlock(child);
        bytes.insert(bytes.end(), childBytes.begin(), childBytes.end());
    }
    const auto length = static_cast<std::uint16_t>(bytes.size());
    bytes[0] = static_cast<std::uint8_t>(length);
    bytes[1] = static_cast<std::uint8_t>(length >> 8);
    bytes[2] = static_cast<std::uint8_t>(block.valueLength);
    bytes[3] = static_cast<std::uint8_t>(block.valueLength >> 8);
    bytes[4] = block.isText ? 1 : 0;
    return bytes;
}

void emptyBareTerminators(VersionBlock& block) {
    if (block.isText && block.valueLength == 1 && block.value == Bytes{0, 0}) {
        block.valueLength = 0;
        block.value.clear();
    }
    for (VersionBlock& child : block.children)
        emptyBareTerminators(child);
}

} // namespace tools
