// Reads a compiled resource file (.res, as windres -O res writes it): a sequence of entries,
// each a header naming type, name and language, followed by the resource's bytes. The reader
// refuses the whole file when any header or size does not fit, so lookups only see sound data.
#pragma once

#include "little_endian.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// A type or a name: a 16-bit number, or a string, which Velmora never looks up.
struct ResourceName {
    bool isNumber = false;
    std::uint16_t number = 0;

    bool operator==(const ResourceName&) const = default;
};

struct ResourceEntry {
    ResourceName type;
    ResourceName name;
    std::uint16_t language = 0;
    ByteSpan header; // the whole entry header, DataSize first
    ByteSpan data;
};

class ResourceFile {
public:
    // Nothing when the bytes are not a well-formed 32-bit resource file.
    static std::optional<ResourceFile> read(ByteSpan bytes);

    // Every entry in file order, the leading empty entry that marks the format included.
    const std::vector<ResourceEntry>& entries() const { return entries_; }

    // The first resource of that numbered type and name, in any language; null when absent.
    const ResourceEntry* find(std::uint16_t type, std::uint16_t name) const;

private:
    std::vector<ResourceEntry> entries_;
};

namespace resource_type {
constexpr std::uint16_t icon = 3;
constexpr std::uint16_t version = 16;
constexpr std::uint16_t groupIcon = 14;
} // namespace resource_type

} // namespace platform
