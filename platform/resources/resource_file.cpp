// Entry header layout: DataSize, HeaderSize (DWORDs), TYPE and NAME (0xFFFF + WORD number, or
// a NUL-terminated UTF-16 string), padding to a DWORD, DataVersion, MemoryFlags, LanguageId,
// Version, Characteristics. Every header starts on a DWORD boundary; the first entry is empty
// and has type 0 and name 0, which is how a 32-bit file tells itself from a 16-bit one.
#include "resource_file.h"

namespace platform {

namespace {

constexpr std::size_t sizeFieldsSize = 8;
constexpr std::size_t trailingFieldsSize = 16;
constexpr std::size_t smallestHeaderSize = sizeFieldsSize + 4 + 4 + trailingFieldsSize;
constexpr std::size_t languageOffsetInTrailingFields = 6;
constexpr std::uint16_t numberMarker = 0xFFFF;

struct NameField {
    ResourceName name;
    std::size_t end = 0;
};

std::optional<NameField> readName(ByteSpan header, std::size_t offset) {
    if (header.size() - offset < 2) return std::nullopt;
    if (readWord(header, offset) == numberMarker) {
        if (header.size() - offset < 4) return std::nullopt;
        return NameField{{true, readWord(header, offset + 2)}, offset + 4};
    }
    for (std::size_t position = offset; header.size() - position >= 2; position += 2) {
        if (readWord(header, position) == 0) return NameField{{false, 0}, position + 2};
    }
    return std::nullopt;
}

std::optional<ResourceEntry> readEntry(ByteSpan remaining) {
    if (remaining.size() < smallestHeaderSize) return std::nullopt;
    const std::uint32_t dataSize = readDoubleWord(remaining, 0);
    const std::uint32_t headerSize = readDoubleWord(remaining, 4);
    if (headerSize < smallestHeaderSize || headerSize > remaining.size()) return std::nullopt;
    if (dataSize > remaining.size() - headerSize) return std::nullopt;

    ResourceEntry entry;
    entry.header = remaining.first(headerSize);
    entry.data = remaining.subspan(headerSize, dataSize);
    const std::optional<NameField> type = readName(entry.header, sizeFieldsSize);
    if (!type) return std::nullopt;
    const std::optional<NameField> name = readName(entry.header, type->end);
    if (!name) return std::nullopt;
    const std::size_t trailingFields = alignToDoubleWord(name->end);
    if (trailingFields > headerSize || headerSize - trailingFields < trailingFieldsSize)
        return std::nullopt;

    entry.type = type->name;
    entry.name = name->name;
    entry.language = readWord(entry.header, trailingFields + languageOffsetInTrailingFields);
    return entry;
}

bool marksThirtyTwoBitFile(const ResourceEntry& entry) {
    const ResourceName zero{true, 0};
    return entry.data.empty() && entry.type == zero && entry.name == zero;
}

} // namespace

std::optional<ResourceFile> ResourceFile::read(ByteSpan bytes) {
    ResourceFile file;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        std::optional<ResourceEntry> entry = readEntry(bytes.subspan(offset));
        if (!entry) return std::nullopt;
        offset = alignToDoubleWord(offset + entry->header.size() + entry->data.size());
        file.entries_.push_back(*entry);
    }
    if (file.entries_.empty() || !marksThirtyTwoBitFile(file.entries_.front())) return std::nullopt;
    return file;
}

const ResourceEntry* ResourceFile::find(std::uint16_t type, std::uint16_t name) const {
    const ResourceName wantedType{true, type};
    const ResourceName wantedName{true, name};
    for (const ResourceEntry& entry : entries_) {
        if (entry.type == wantedType && entry.name == wantedName) return &entry;
    }
    return nullptr;
}

} // namespace platform
