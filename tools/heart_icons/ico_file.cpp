// The .ico layout: ICONDIR (6 bytes), one ICONDIRENTRY (16 bytes) pointing at offset 22, and
// the image. Every bitmap row is padded to 4 bytes; transparent pixels are black in the colour
// rows, because the platform XORs those rows onto the screen where the mask lets it through.
#include "ico_file.h"

namespace tools {

namespace {

constexpr std::uint32_t bitmapInfoHeaderSize = 40;
constexpr std::uint32_t iconDirectorySize = 6 + 16;
constexpr std::uint16_t bitsPerPixel = 24;

std::uint32_t paddedRowSize(int width, int bits) {
    return static_cast<std::uint32_t>((width * bits + 31) / 32 * 4);
}

void appendColourRows(Bytes& bytes, const Raster& raster) {
    for (int row = raster.size - 1; row >= 0; --row) {
        const std::size_t rowStart = bytes.size();
        for (int column = 0; column < raster.size; ++column) {
            const RasterPixel& pixel = raster.at(column, row);
            const Colour colour = pixel.opaque ? pixel.colour : Colour{};
            bytes.insert(bytes.end(), {colour.blue, colour.green, colour.red});
        }
        bytes.resize(rowStart + paddedRowSize(raster.size, bitsPerPixel), 0);
    }
}

void appendMaskRows(Bytes& bytes, const Raster& raster) {
    for (int row = raster.size - 1; row >= 0; --row) {
        const std::size_t rowStart = bytes.size();
        bytes.resize(rowStart + paddedRowSize(raster.size, 1), 0);
        for (int column = 0; column < raster.size; ++column) {
            if (raster.at(column, row).opaque) continue;
            bytes[rowStart + column / 8] |= static_cast<std::uint8_t>(0x80 >> (column % 8));
        }
    }
}

} // namespace

Bytes encodeIcoFile(const Raster& raster) {
    const std::uint32_t imageSize =
        (paddedRowSize(raster.size, bitsPerPixel) + paddedRowSize(raster.size, 1)) * raster.size;
    const auto dimension = static_cast<std::uint8_t>(raster.size);

    Bytes bytes;
    appendLittleEndian16(bytes, 0);                          // reserved
    appendLittleEndian16(bytes, 1);                          // an icon, not a cursor
    appendLittleEndian16(bytes, 1);                          // one image
    bytes.insert(bytes.end(), {dimension, dimension, 0, 0}); // no palette, reserved
    appendLittleEndian16(bytes, 1);                          // planes
    appendLittleEndian16(bytes, bitsPerPixel);
    appendLittleEndian32(bytes, bitmapInfoHeaderSize + imageSize);
    appendLittleEndian32(bytes, iconDirectorySize);

    appendLittleEndian32(bytes, bitmapInfoHeaderSize);
    appendLittleEndian32(bytes, static_cast<std::uint32_t>(raster.size));
    appendLittleEndian32(bytes, static_cast<std::uint32_t>(2 * raster.size)); // colour + mask
    appendLittleEndian16(bytes, 1);
    appendLittleEndian16(bytes, bitsPerPixel);
    appendLittleEndian32(bytes, 0); // BI_RGB
    appendLittleEndian32(bytes, imageSize);
    for (int unused = 0; unused < 4; ++unused) // resolution and colour counts
        appendLittleEndian32(bytes, 0);

    appendColourRows(bytes, raster);
    appendMaskRows(bytes, raster);
    return bytes;
}

} // namespace tools
