// Decodes one RT_ICON image, a device-independent bitmap with its transparency mask, into the
// top-row-first ARGB pixels the layer draws with. Velmora's icons are 24-bit; other depths,
// compressed or PNG images and any size that does not fit the data give nothing.
#pragma once

#include "icon_image.h"
#include "little_endian.h"

#include <optional>

namespace platform {

std::optional<IconImage> decodeIconBitmap(ByteSpan data);

} // namespace platform
