// PNG: signature, IHDR (8-bit RGBA), one IDAT holding a zlib stream of stored deflate blocks
// (each row preceded by filter type 0), IEND. Each chunk ends with the CRC-32 of its type and
// data; the zlib stream ends with the Adler-32 of the uncompressed rows.
#include "png_file.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tools {

namespace {

constexpr std::size_t largestStoredBlock = 65535;

std::uint32_t crc32(const Bytes& bytes, std::size_t start) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t index = 0; index < 256; ++index) {
            std::uint32_t value = index;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            entries[index] = value;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t index = start; index < bytes.size(); ++index)
        crc = table[(crc ^ bytes[index]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const Bytes& bytes) {
    std::uint32_t low = 1;
    std::uint32_t high = 0;
    for (std::uint8_t byte : bytes) {
        low = (low + byte) % 65521;
        high = (high + low) % 65521;
    }
    return high << 16 | low;
}

void appendChunk(Bytes& file, std::string_view type, const Bytes& data) {
    appendBigEndian32(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = file.size();
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), data.begin(), data.end());
    appendBigEndian32(file, crc32(file, typeStart));
}

Bytes filteredRows(const Raster& raster) {
    Bytes rows;
    for (int row = 0; row < raster.size; ++row) {
        rows.push_back(0); // filter type: none
        for (int column = 0; column < raster.size; ++column) {
            const RasterPixel& pixel = raster.at(column, row);
            if (pixel.opaque)
                rows.insert(rows.end(),
                            {pixel.colour.red, pixel.colour.green, pixel.colour.blue, 255});
            else
                rows.insert(rows.end(), {0, 0, 0, 0});
        }
    }
    return rows;
}

Bytes storedZlibStream(const Bytes& data) {
    Bytes stream{0x78, 0x01}; // deflate, 32 KiB window, no dictionary
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min(largestStoredBlock, data.size() - offset);
        const bool last = offset + length == data.size();
        stream.push_back(last ? 1 : 0);
        appendLittleEndian16(stream, static_cast<std::uint16_t>(length));
        appendLittleEndian16(stream, static_cast<std::uint16_t>(~length));
        stream.insert(stream.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                      data.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < data.size());
    appendBigEndian32(stream, adler32(data));
    return stream;
}

} // namespace

Bytes encodePngFile(const Raster& raster) {
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    Bytes header;
    appendBigEndian32(header, static_cast<std::uint32_t>(raster.size));
    appendBigEndian32(header, static_cast<std::uint32_t>(raster.size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, deflate, no interlace
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", storedZlibStream(filteredRows(raster)));
    appendChunk(file, "IEND", {});
    return file;
}

} // namespace tools
