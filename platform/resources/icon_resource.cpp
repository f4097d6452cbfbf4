// Follows the icon's two resources: RT_GROUP_ICON by the icon's number, then RT_ICON by the
// number the chosen group entry gives. The image's own header, not the group entry, decides
// its size, as on the platform.
#include "icon_resource.h"

#include "icon_bitmap.h"
#include "icon_scaling.h"

namespace platform {

std::optional<IconImage> loadIconResource(const ResourceFile& file, std::uint16_t number,
                                          IconSize nearest, IconSize size) {
    const ResourceEntry* group = file.find(resource_type::groupIcon, number);
    if (!group) return std::nullopt;
    const std::optional<std::vector<IconGroupEntry>> entries = readIconGroup(group->data);
    if (!entries) return std::nullopt;
    const IconGroupEntry& chosen = nearestIconGroupEntry(*entries, nearest);
    const ResourceEntry* image = file.find(resource_type::icon, chosen.imageNumber);
    if (!image) return std::nullopt;
    std::optional<IconImage> decoded = decodeIconBitmap(image->data);
    if (!decoded) return std::nullopt;
    return fitIcon(std::move(*decoded), size);
}

} // namespace platform
