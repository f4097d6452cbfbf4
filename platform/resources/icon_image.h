// A decoded icon: what LoadIconA and LoadImageA hand out as an HICON, and what the
// displays and the drawing code read.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct IconImage {
    int width = 0;
    int height = 0;
    // Row-major, top row first, 0xAARRGGBB, not premultiplied; alpha is 0 or 255 from the mask.
    std::vector<std::uint32_t> pixels;
};

} // namespace platform
