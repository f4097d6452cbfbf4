// Appends integers to a byte buffer in a fixed byte order: the file formats the tools write
// (.ico, .res and the version block little-endian, PNG big-endian) each need one or the other.
#pragma once

#include "../../platform/resources/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

using Bytes = std::vector<std::uint8_t>;

inline void appendLittleEndian16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void appendLittleEndian32(Bytes& bytes, std::uint32_t value) {
    appendLittleEndian16(bytes, static_cast<std::uint16_t>(value));
    appendLittleEndian16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// Zeros after what was written since `start`, up to a DWORD boundary from `start`, as the
// resource formats align their entries and blocks.
inline void padToDoubleWord(Bytes& bytes, std::size_t start) {
    bytes.resize(start + platform::alignToDoubleWord(bytes.size() - start), 0);
}

inline void appendBigEndian32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace tools
