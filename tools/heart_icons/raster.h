// A painted icon before it is encoded: square, top row first, each pixel either opaque with
// a colour or fully transparent, because a 24-bit icon's 1-bit mask allows nothing in between.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct RasterPixel {
    Colour colour;
    bool opaque = false;
};

struct Raster {
    int size = 0;
    std::vector<RasterPixel> pixels; // size * size, row by row from the top

    const RasterPixel& at(int x, int y) const { return pixels[y * size + x]; }
};

} // namespace tools
