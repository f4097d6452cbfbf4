// Recomputes the CheckSum of a PE image's optional header after its bytes were changed, so
// that the program still passes the platform's image check (ld fills the field in).
#pragma once

#include "../common/byte_writer.h"

namespace tools {

// False when the image has no PE header to hold the field.
bool updatePeChecksum(Bytes& image);

} // namespace tools
