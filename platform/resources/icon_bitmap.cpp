// Image layout: BITMAPINFOHEADER (its own size first, at least 40 bytes), then the colour rows
// and then the 1-bit mask rows, both bottom-up and padded to 4 bytes. The header's height
// counts both bitmaps, so it is twice the icon's. A set mask bit means transparent.
#include "icon_bitmap.h"

namespace platform {

namespace {

// Headers longer than these 40 bytes are accepted: the colour rows start at the header's own size,
// so any extra fields are skipped.
constexpr std::uint32_t bitmapInfoHeaderSize = 40;
constexpr std::uint16_t supportedBitsPerPixel = 24;
constexpr std::uint32_t uncompressed = 0; // BI_RGB
// A group directory stores 256 as 0, so no icon side goes beyond it; the bound also keeps the
// offset sums below far from overflow.
constexpr int largestIconSide = 256;

struct BitmapLayout {
    int width = 0;
    int height = 0;
    std::size_t colourOffset = 0;
    std::size_t colourStride = 0;
    std::size_t maskOffset = 0;
    std::size_t maskStride = 0;
};

// Bits are rounded up to whole 32-bit units: width 5 at 24 bits is 120 bits, rounded to 128, so 16
// bytes; at 1 bit it is 4 bytes.
std::size_t paddedRowSize(int width, int bitsPerPixel) {
    return static_cast<std::size_t>((width * bitsPerPixel + 31) / 32 * 4);
}

std::optional<BitmapLayout> readLayout(ByteSpan data) {
    if (data.size() < bitmapInfoHeaderSize) return std::nullopt;
    const std::uint32_t headerSize = readDoubleWord(data, 0);
    const std::int32_t width = readSignedDoubleWord(data, 4);
    const std::int32_t doubledHeight = readSignedDoubleWord(data, 8);
    if (headerSize < bitmapInfoHeaderSize || headerSize > data.size()) return std::nullopt;
    // A negative height, a top-down bitmap, is refused along with the other non-positive values.
    if (width <= 0 || width > largestIconSide) return std::nullopt;
    if (doubledHeight <= 0 || doubledHeight % 2 != 0 || doubledHeight / 2 > largestIconSide)
        return std::nullopt;
    if (readWord(data, 12) != 1 || readWord(data, 14) != supportedBitsPerPixel ||
        readDoubleWord(data, 16) != uncompressed)
        return std::nullopt;

    BitmapLayout layout;
    layout.width = width;
    layout.height = doubledHeight / 2;
    layout.colourOffset = headerSize;
    layout.colourStride = paddedRowSize(width, supportedBitsPerPixel);
    layout.maskOffset = layout.colourOffset + layout.colourStride * layout.height;
    layout.maskStride = paddedRowSize(width, 1);
    // The whole mask must fit: a 16 by 16 icon with a 40-byte header needs 40 + 48 × 16 = 808
    // bytes before the mask and 808 + 4 × 16 = 872 in all.
    if (layout.maskOffset + layout.maskStride * layout.height > data.size()) return std::nullopt;
    return layout;
}

// storedRow counts from the bottom. Colour bytes are stored blue, green, red, and the leftmost
// pixel of a mask byte is its high bit: column 9 tests bit 0x40 of the row's second byte.
// Transparent pixels answer 0; opaque ones carry alpha 0xFF.
std::uint32_t pixelAt(ByteSpan data, const BitmapLayout& layout, int column, int storedRow) {
    const std::size_t colour =
        layout.colourOffset + storedRow * layout.colourStride + column * std::size_t{3};
    const std::size_t maskByte = layout.maskOffset + storedRow * layout.maskStride + column / 8;
    const bool transparent = data[maskByte] & (0x80 >> (column % 8));
    if (transparent) return 0;
    return 0xFF000000u | std::uint32_t{data[colour + 2]} << 16 |
           std::uint32_t{data[colour + 1]} << 8 | data[colour];
}

} // namespace

std::optional<IconImage> decodeIconBitmap(ByteSpan data) {
    const std::optional<BitmapLayout> layout = readLayout(data);
    if (!layout) return std::nullopt;

    IconImage image;
    image.width = layout->width;
    image.height = layout->height;
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    // Row 0 of the image is the top, so it is read from the last stored row.
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column)
            image.pixels.push_back(pixelAt(data, *layout, column, image.height - 1 - row));
    }
    return image;
}

} // namespace platform
