// Encodes a painted icon as an .ico file holding one 24-bit image, in the form a resource
// compiler copies unchanged into RT_ICON: a 40-byte BITMAPINFOHEADER of doubled height, the
// bottom-up colour rows, then the 1-bit mask that cuts the shape out.
#pragma once

#include "../common/byte_writer.h"
#include "raster.h"

namespace tools {

Bytes encodeIcoFile(const Raster& raster);

} // namespace tools
