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
    // What a character cell shows for the icon (a terminal has room for one glyph, which no
    // icon format carries): given by the program for its own icons, 0 when nobody said.
    char32_t cellGlyph = 0;
};

} // namespace platform
