// Encodes a painted icon as a PNG picture for the documentation. The deflate stream uses
// stored blocks only, so the bytes depend on nothing but the pixels and can be compared
// with the pictures kept in the repository.
#pragma once

#include "../common/byte_writer.h"
#include "raster.h"

namespace tools {

Bytes encodePngFile(const Raster& raster);

} // namespace tools
