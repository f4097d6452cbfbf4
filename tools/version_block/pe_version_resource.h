// Finds the version resource inside a linked PE image (a 32-bit Windows program), so that its
// bytes can be rewritten in place after linking: windres re-encodes the version block when it
// makes the object the linker takes, which undoes any fix-up made before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tools {

struct PeResourceData {
    std::size_t dataOffset = 0;      // file offset of the resource's bytes
    std::size_t sizeFieldOffset = 0; // file offset of the Size in its IMAGE_RESOURCE_DATA_ENTRY
    std::uint32_t size = 0;
};

// The first RT_VERSION resource (any name, any language); nothing if the image has none or
// any offset on the way lies outside the file.
std::optional<PeResourceData> findVersionResource(std::span<const std::uint8_t> image);

} // namespace tools
