// Reads the little-endian integers of the resource formats out of a byte span. Callers check
// the bounds first; these only assemble the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

using ByteSpan = std::span<const std::uint8_t>;

inline std::uint16_t readWord(ByteSpan bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline std::uint32_t readDoubleWord(ByteSpan bytes, std::size_t offset) {
    return readWord(bytes, offset) | static_cast<std::uint32_t>(readWord(bytes, offset + 2)) << 16;
}

inline std::int32_t readSignedDoubleWord(ByteSpan bytes, std::size_t offset) {
    return static_cast<std::int32_t>(readDoubleWord(bytes, offset));
}

// The formats align their headers to 4 bytes; a length that would wrap past SIZE_MAX cannot
// come from a span and is never passed.
constexpr std::size_t alignToDoubleWord(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

} // namespace platform
