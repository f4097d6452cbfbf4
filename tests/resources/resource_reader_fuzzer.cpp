// libFuzzer target for the resource reader: any bytes, read as a resource file, then every
// icon group loaded at a few sizes and every image decoded. Nothing here may crash, hang or
// trip the address and undefined-behaviour sanitizers the target is built with.
#include "resources/icon_bitmap.h"
#include "resources/icon_loader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<platform::ResourceFile> resources =
        platform::ResourceFile::read({data, size});
    if (!resources) return 0;
    for (const platform::ResourceEntry& entry : resources->entries()) {
        if (!entry.type.isNumber || !entry.name.isNumber) continue;
        if (entry.type.number == platform::resource_type::icon)
            platform::decodeIconBitmap(entry.data);
        if (entry.type.number != platform::resource_type::groupIcon) continue;
        for (const platform::IconSize wanted : {platform::IconSize{0, 0}, {16, 16}, {48, 24}})
            platform::loadIconResource(*resources, entry.name.number, {32, 32}, wanted);
    }
    return 0;
}
