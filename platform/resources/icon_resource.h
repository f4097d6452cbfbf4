// Loads one numbered icon out of a resource file: its group directory, the image the group
// names, that image decoded and fitted to the requested size. Nothing when any step finds the
// resource missing or malformed, which the API turns into a null handle.
#pragma once

#include "icon_group.h"
#include "icon_image.h"
#include "resource_file.h"

namespace platform {

// `nearest` chooses among the group's images; `size` is the size handed out, 0 in a dimension
// keeping the chosen image's own.
std::optional<IconImage> loadIconResource(const ResourceFile& file, std::uint16_t number,
                                          IconSize nearest, IconSize size);

} // namespace platform
