// Brings a decoded icon to the size a caller asked for, the way LoadImageA stretches the
// nearest image of a group. The mask stays all-or-nothing: a pixel is opaque when at least
// half of the source pixels it covers are.
#pragma once

#include "icon_group.h"
#include "icon_image.h"

namespace platform {

// `size` 0 in a dimension keeps the image's own; the image comes back unchanged when it fits.
IconImage fitIcon(IconImage image, IconSize size);

} // namespace platform
