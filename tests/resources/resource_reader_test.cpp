// The resource reader on malformed input: each damaged file, whether cut short, with sizes
// past its end, or with an icon that points nowhere or holds an unusable bitmap, must give no
// icon (and no crash), while the intact file and an intact rebuilt one give the heart. And one
// small bitmap decoded pixel by pixel: rows, padding, colour order and mask bits.
#include "resource_ids.h"
#include "resources/compiled_resource_file.h"
#include "resources/icon_bitmap.h"
#include "resources/icon_resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::ResourceFile;

constexpr std::uint16_t buttonIcon = IDI_VELMORA_HEART;

std::optional<platform::IconImage> loadButtonIcon(const Bytes& bytes) {
    const std::optional<ResourceFile> file = ResourceFile::read(bytes);
    if (!file) return std::nullopt;
    return platform::loadIconResource(*file, buttonIcon, {32, 32}, {0, 0});
}

Bytes compiledFile() {
    const platform::ByteSpan bytes = platform::compiledResourceFile();
    return Bytes(bytes.begin(), bytes.end());
}

// Offsets of the entries of the compiled file, in file order (entry 0 is the empty marker).
std::size_t entryOffset(std::size_t index) {
    const platform::ByteSpan bytes = platform::compiledResourceFile();
    return static_cast<std::size_t>(ResourceFile::read(bytes)->entries().at(index).header.data() -
                                    bytes.data());
}

void putDoubleWord(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int byte = 0; byte < 4; ++byte)
        bytes[offset + byte] = static_cast<std::uint8_t>(value >> (8 * byte));
}

void putWord(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// ---- building a resource file from parts ------------------------------------------------------

struct Part {
    std::uint16_t type;
    std::uint16_t name;
    Bytes data;
};

Bytes resourceFile(const std::vector<Part>& parts) {
    Bytes file(32, 0);
    putDoubleWord(file, 4, 32);
    putDoubleWord(file, 8, 0xFFFF);
    putDoubleWord(file, 12, 0xFFFF);
    for (const Part& part : parts) {
        const std::size_t start = file.size();
        file.resize(start + 32, 0);
        putDoubleWord(file, start, static_cast<std::uint32_t>(part.data.size()));
        putDoubleWord(file, start + 4, 32);
        putWord(file, start + 8, 0xFFFF);
        putWord(file, start + 10, part.type);
        putWord(file, start + 12, 0xFFFF);
        putWord(file, start + 14, part.name);
        putWord(file, start + 22, 0x0813);
        file.insert(file.end(), part.data.begin(), part.data.end());
        file.resize((file.size() + 3) & ~std::size_t{3}, 0);
    }
    return file;
}

Bytes iconGroup(std::uint16_t imageNumber, std::uint16_t type = 1, std::uint16_t count = 1) {
    Bytes group(6 + 14, 0);
    putWord(group, 2, type);
    putWord(group, 4, count);
    group[6] = group[7] = 32;
    putWord(group, 10, 1);
    putWord(group, 12, 24);
    putDoubleWord(group, 14, 3240);
    putWord(group, 18, imageNumber);
    return group;
}

Bytes heartImage() {
    const std::optional<ResourceFile> file = ResourceFile::read(platform::compiledResourceFile());
    const platform::ResourceEntry* image = file->find(platform::resource_type::icon, 3);
    return Bytes(image->data.begin(), image->data.end());
}

Bytes withImageChange(const std::function<void(Bytes&)>& change) {
    Bytes image = heartImage();
    change(image);
    return resourceFile({{14, buttonIcon, iconGroup(3)}, {3, 3, image}});
}

// ---- the table ---------------------------------------------------------------------------------

struct MalformedCase {
    std::string what;
    Bytes file;
};

std::vector<MalformedCase> malformedFiles() {
    const Bytes intact = compiledFile();
    const auto changed = [&intact](const std::function<void(Bytes&)>& change) {
        Bytes file = intact;
        change(file);
        return file;
    };
    const std::size_t firstImage = entryOffset(1);
    return {
        {"empty file", {}},
        {"cut inside the marker", Bytes(intact.begin(), intact.begin() + 20)},
        {"cut inside an entry header", Bytes(intact.begin(), intact.begin() + firstImage + 10)},
        {"cut inside an image", Bytes(intact.begin(), intact.begin() + firstImage + 32 + 100)},
        {"no marker", Bytes(intact.begin() + 32, intact.end())},
        {"data size past the end",
         changed([&](Bytes& f) { putDoubleWord(f, firstImage, 0xFFFFFFF0); })},
        {"header size past the end",
         changed([&](Bytes& f) { putDoubleWord(f, firstImage + 4, 0x7FFFFFFF); })},
        {"header size too small", changed([&](Bytes& f) { putDoubleWord(f, firstImage + 4, 8); })},
        {"type name without its end", changed([&](Bytes& f) {
             for (std::size_t offset = firstImage + 8; offset < firstImage + 32; ++offset)
                 f[offset] = 'A';
         })},
        {"group points to a missing image",
         resourceFile({{14, buttonIcon, iconGroup(9)}, {3, 3, heartImage()}})},
        {"group counts more images than it holds",
         resourceFile({{14, buttonIcon, iconGroup(3, 1, 2)}, {3, 3, heartImage()}})},
        {"group of cursors",
         resourceFile({{14, buttonIcon, iconGroup(3, 2)}, {3, 3, heartImage()}})},
        {"group with no images",
         resourceFile({{14, buttonIcon, iconGroup(3, 1, 0)}, {3, 3, heartImage()}})},
        {"bit depth 7", withImageChange([](Bytes& image) { putWord(image, 14, 7); })},
        {"bit depth 32, not ours", withImageChange([](Bytes& image) { putWord(image, 14, 32); })},
        {"compressed bitmap", withImageChange([](Bytes& image) { putDoubleWord(image, 16, 1); })},
        {"odd doubled height", withImageChange([](Bytes& image) { putDoubleWord(image, 8, 63); })},
        {"negative height",
         withImageChange([](Bytes& image) { putDoubleWord(image, 8, 0xFFFFFFC0); })},
        {"zero width", withImageChange([](Bytes& image) { putDoubleWord(image, 4, 0); })},
        {"width beyond 256", withImageChange([](Bytes& image) { putDoubleWord(image, 4, 4096); })},
        {"bitmap header past the image",
         withImageChange([](Bytes& image) { putDoubleWord(image, 0, 100000); })},
        {"mask cut short", withImageChange([](Bytes& image) { image.resize(image.size() - 10); })},
        {"PNG image", withImageChange([](Bytes& image) {
             image.assign({0x89, 'P', 'N', 'G', 13, 10, 26, 10});
         })},
    };
}

TEST(ResourceReader, IntactFilesGiveTheHeart) {
    for (const Bytes& file :
         {compiledFile(), resourceFile({{14, buttonIcon, iconGroup(3)}, {3, 3, heartImage()}})}) {
        const std::optional<platform::IconImage> icon = loadButtonIcon(file);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, 32);
        EXPECT_EQ(icon->height, 32);
    }
}

// A 9 x 2 bitmap: 9 columns pad each colour row (27 bytes to 28) and spill the mask into a
// second byte, so an off-by-one in either stride or in the mask's bit order moves pixels.
TEST(IconBitmap, DecodesRowsTopFirstWithTheMaskCuttingPixels) {
    constexpr int width = 9, height = 2, colourStride = 28, maskStride = 4;
    Bytes image(40 + colourStride * height + maskStride * height, 0);
    putDoubleWord(image, 0, 40);
    putDoubleWord(image, 4, width);
    putDoubleWord(image, 8, 2 * height);
    putWord(image, 12, 1);
    putWord(image, 14, 24);
    // Stored bottom row first, blue-green-red: pixel (column, row) gets red = column,
    // green = 16 * row, blue = 0xB0.
    for (int stored = 0; stored < height; ++stored)
        for (int column = 0; column < width; ++column) {
            const std::size_t at = 40 + stored * colourStride + column * 3;
            image[at] = 0xB0;
            image[at + 1] = static_cast<std::uint8_t>(16 * (height - 1 - stored));
            image[at + 2] = static_cast<std::uint8_t>(column);
        }
    const std::size_t mask = 40 + colourStride * height;
    image[mask + maskStride] = 0x01;     // the top row's eighth column (index 7)
    image[mask + maskStride + 1] = 0x80; // and its ninth
    image[mask] = 0x80;                  // the bottom row's first

    const std::optional<platform::IconImage> decoded = platform::decodeIconBitmap(image);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, width);
    ASSERT_EQ(decoded->height, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const bool cut = (row == 0 && column >= 7) || (row == 1 && column == 0);
            const std::uint32_t expected =
                cut ? 0 : 0xFF0000B0u | std::uint32_t(column) << 16 | std::uint32_t(16 * row) << 8;
            EXPECT_EQ(decoded->pixels[std::size_t(row) * width + column], expected)
                << column << ", " << row;
        }
}

TEST(ResourceReader, MalformedFilesGiveNoIcon) {
    for (const MalformedCase& row : malformedFiles()) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(loadButtonIcon(row.file));
    }
}

} // namespace
