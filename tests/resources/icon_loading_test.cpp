// LoadIconA and LoadImageA over the program's embedded resources: which requests give which
// size and which give null, that handles are stable and checked, and that the heart's mask
// really cuts the shape out.
#include "resources/icons.h"

#include "resource_ids.h"
#include "resources/module.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

enum class Module { own, none, other };

HINSTANCE handleOf(Module module) {
    switch (module) {
    case Module::own: return platform::mainModule();
    case Module::none: return nullptr;
    case Module::other: return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x10000000});
    }
    return nullptr;
}

struct LoadImageCase {
    const char* what;
    Module module;
    WORD number;
    UINT type;
    int width;
    int height;
    UINT flags;
    int expectedWidth; // 0: the handle must be null
    int expectedHeight;
};

const LoadImageCase loadImageCases[] = {
    {"button icon at its own size", Module::own, IDI_VELMORA_HEART, IMAGE_ICON, 0, 0,
     LR_DEFAULTCOLOR, 32, 32},
    {"large icon at its own size", Module::own, IDI_VELMORA_LARGE, IMAGE_ICON, 0, 0,
     LR_DEFAULTCOLOR, 48, 48},
    {"small icon at its own size", Module::own, IDI_VELMORA_SMALL, IMAGE_ICON, 0, 0,
     LR_DEFAULTCOLOR, 16, 16},
    {"default size is SM_CXICON", Module::own, IDI_VELMORA_LARGE, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE,
     32, 32},
    {"asked size stretches", Module::own, IDI_VELMORA_SMALL, IMAGE_ICON, 24, 24, LR_DEFAULTCOLOR,
     24, 24},
    {"width 0 keeps the image's", Module::own, IDI_VELMORA_HEART, IMAGE_ICON, 64, 0,
     LR_DEFAULTCOLOR, 64, 32},
    {"stock icon without module", Module::none, 32512, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR, 32, 32},
    {"unknown number", Module::own, 999, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR, 0, 0},
    {"another module", Module::other, IDI_VELMORA_HEART, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR, 0, 0},
    {"own number without module", Module::none, IDI_VELMORA_HEART, IMAGE_ICON, 0, 0,
     LR_DEFAULTCOLOR, 0, 0},
    {"stock number in own module", Module::own, 32512, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR, 0, 0},
    {"cursor type", Module::own, IDI_VELMORA_HEART, IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR, 0, 0},
    {"bitmap type", Module::own, IDI_VELMORA_HEART, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR, 0, 0},
    {"negative size", Module::own, IDI_VELMORA_HEART, IMAGE_ICON, -1, 32, LR_DEFAULTCOLOR, 0, 0},
    {"absurd size", Module::own, IDI_VELMORA_HEART, IMAGE_ICON, 100000, 100000, LR_DEFAULTCOLOR, 0,
     0},
};

TEST(LoadImageA, GivesEachRequestItsSizeOrNull) {
    for (const LoadImageCase& row : loadImageCases) {
        SCOPED_TRACE(row.what);
        const auto icon =
            static_cast<HICON>(LoadImageA(handleOf(row.module), MAKEINTRESOURCEA(row.number),
                                          row.type, row.width, row.height, row.flags));
        const platform::IconImage* image = platform::findIcon(icon);
        if (row.expectedWidth == 0) {
            EXPECT_EQ(icon, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, row.expectedWidth);
        EXPECT_EQ(image->height, row.expectedHeight);
        EXPECT_EQ(image->pixels.size(), std::size_t(image->width) * image->height);
    }
}

TEST(LoadIconA, GivesTheModulesIconsAtTheirOwnSizeAndTheStockIcon) {
    const struct {
        const char* what;
        Module module;
        LPCSTR name;
        int expectedSide;           // 0: null
        char32_t expectedCellGlyph; // what a terminal shows for it; 0: nobody said
    } rows[] = {
        {"large class icon", Module::own, MAKEINTRESOURCEA(IDI_VELMORA_LARGE), 48, U'\u2665'},
        {"small class icon", Module::own, MAKEINTRESOURCEA(IDI_VELMORA_SMALL), 16, U'\u2665'},
        {"button icon", Module::own, MAKEINTRESOURCEA(IDI_VELMORA_HEART), 32, U'\u2665'},
        {"stock application icon", Module::none, IDI_APPLICATION, 32, 0},
        {"unknown number", Module::own, MAKEINTRESOURCEA(112), 0, 0},
        {"another module", Module::other, MAKEINTRESOURCEA(IDI_VELMORA_LARGE), 0, 0},
        {"name given as text", Module::own, "HEART", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const platform::IconImage* image =
            platform::findIcon(LoadIconA(handleOf(row.module), row.name));
        if (row.expectedSide == 0) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, row.expectedSide);
        EXPECT_EQ(image->height, row.expectedSide);
        EXPECT_EQ(image->cellGlyph, row.expectedCellGlyph);
    }
}

TEST(IconHandles, AreStableAndOnlyHandedOutOnesAreFound) {
    const HICON first = LoadIconA(platform::mainModule(), MAKEINTRESOURCEA(IDI_VELMORA_LARGE));
    const HICON again = LoadIconA(platform::mainModule(), MAKEINTRESOURCEA(IDI_VELMORA_LARGE));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(static_cast<const void*>(platform::findIcon(first)), static_cast<const void*>(first));

    const platform::IconImage somewhereElse;
    EXPECT_EQ(platform::findIcon(nullptr), nullptr);
    EXPECT_EQ(platform::findIcon(reinterpret_cast<HICON>(std::uintptr_t{0x1234})), nullptr);
    EXPECT_EQ(platform::findIcon(
                  reinterpret_cast<HICON>(const_cast<platform::IconImage*>(&somewhereElse))),
              nullptr);
}

std::uint32_t alphaAt(const platform::IconImage& image, int column, int row) {
    return image.pixels[std::size_t(row) * image.width + column] >> 24;
}

int topmostOpaqueRow(const platform::IconImage& image, int column) {
    int row = 0;
    while (row < image.height && alphaAt(image, column, row) == 0)
        ++row;
    return row;
}

TEST(HeartIcons, MaskCutsTheHeartOut) {
    for (WORD number : {IDI_VELMORA_LARGE, IDI_VELMORA_SMALL, IDI_VELMORA_HEART}) {
        SCOPED_TRACE(number);
        const platform::IconImage* image =
            platform::findIcon(LoadIconA(platform::mainModule(), MAKEINTRESOURCEA(number)));
        ASSERT_NE(image, nullptr);
        const int last = image->width - 1;
        const int middle = (image->width - 1) / 2; // the heart is symmetric about this column
        for (const auto& [column, row] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
            EXPECT_EQ(alphaAt(*image, column, row), 0u) << column << ", " << row;
        EXPECT_GT(topmostOpaqueRow(*image, middle), topmostOpaqueRow(*image, image->width / 4))
            << "no notch between the lobes";
        for (const auto& [column, row] : {std::pair{middle, middle},
                                          {image->width / 4, last / 3},
                                          {3 * image->width / 4, last / 3}}) // centre and lobes
            EXPECT_EQ(alphaAt(*image, column, row), 255u) << column << ", " << row;
        for (std::uint32_t pixel : image->pixels)
            ASSERT_TRUE((pixel >> 24) == 0 || (pixel >> 24) == 255);
    }
}

} // namespace
