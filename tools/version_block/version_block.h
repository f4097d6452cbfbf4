// The version block (VS_VERSIONINFO) as a tree of blocks, read from and written back to the
// bytes of an RT_VERSION resource. Each block has a key, a value and child blocks; lengths and
// padding are recomputed on writing, so a block's value can be changed in place.
#pragma once

#include "../common/byte_writer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools {

struct VersionBlock {
    std::u16string key;
    bool isText = false;           // wType 1: the value is UTF-16 text, its length counted in WORDs
    std::uint16_t valueLength = 0; // as stored: WORDs for text, bytes otherwise
    Bytes value;
    std::vector<VersionBlock> children;
};

// Nothing when a length points outside its parent block.
std::optional<VersionBlock> readVersionBlock(std::span<const std::uint8_t> bytes);

Bytes writeVersionBlock(const VersionBlock& block);

// windres stores an empty string value as a lone NUL of length 1; this turns every such value
// into a value of length 0 with no bytes, which is what the program's version block must hold.
void emptyBareTerminators(VersionBlock& block);

} // namespace tools
