// The program's compiled resource file: resources/velmora.rc as the resource compiler wrote
// it, the very bytes the Windows program links, embedded in the Linux program at build time.
#pragma once

#include "little_endian.h"

namespace platform {

ByteSpan compiledResourceFile();

} // namespace platform
