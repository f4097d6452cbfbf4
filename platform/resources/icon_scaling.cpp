// A box filter over whole source pixels: each target pixel averages the opaque source pixels
// of the block it covers, so shrinking keeps the outline's colour, and enlarging repeats pixels.
#include "icon_scaling.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

struct SourceRange {
    int begin = 0;
    int end = 0;
};

SourceRange sourceRange(int target, int targetSize, int sourceSize) {
    const int begin = target * sourceSize / targetSize;
    return {begin, std::max(begin + 1, (target + 1) * sourceSize / targetSize)};
}

std::uint32_t averagePixel(const IconImage& source, SourceRange columns, SourceRange rows) {
    std::uint32_t red = 0, green = 0, blue = 0, opaque = 0, total = 0;
    for (int row = rows.begin; row < rows.end; ++row) {
        for (int column = columns.begin; column < columns.end; ++column) {
            const std::uint32_t pixel =
                source.pixels[static_cast<std::size_t>(row) * source.width + column];
            ++total;
            if ((pixel >> 24) == 0) continue;
            ++opaque;
            red += (pixel >> 16) & 0xFF;
            green += (pixel >> 8) & 0xFF;
            blue += pixel & 0xFF;
        }
    }
    if (2 * opaque < total) return 0;
    return 0xFF000000u | (red / opaque) << 16 | (green / opaque) << 8 | blue / opaque;
}

} // namespace

IconImage fitIcon(IconImage image, IconSize size) {
    const IconSize target{size.width ? size.width : image.width,
                          size.height ? size.height : image.height};
    if (target == IconSize{image.width, image.height}) return image;

    IconImage fitted;
    fitted.width = target.width;
    fitted.height = target.height;
    fitted.pixels.reserve(static_cast<std::size_t>(target.width) * target.height);
    for (int row = 0; row < target.height; ++row) {
        for (int column = 0; column < target.width; ++column)
            fitted.pixels.push_back(averagePixel(image,
                                                 sourceRange(column, target.width, image.width),
                                                 sourceRange(row, target.height, image.height)));
    }
    return fitted;
}

} // namespace platform
