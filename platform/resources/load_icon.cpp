// LoadIconA and LoadImageA (IMAGE_ICON): icons of the program's own module come from its
// compiled resource file; with no module, only the stock application icon exists. LoadIconA
// keeps the chosen image's own size where the platform would stretch it to SM_CXICON, so that
// a display can scale the window's large and small icons from their real pixels.
#include "compiled_resource_file.h"
#include "icon_handles.h"
#include "icon_resource.h"
#include "icon_scaling.h"
#include "icons.h"
#include "module.h"
#include "stock_icons.h"

namespace platform {

namespace {

// Icons are at most 256 pixels a side; refusing more keeps a mistaken size from allocating
// gigabytes.
constexpr int largestRequestedSide = 256;

const std::optional<ResourceFile>& moduleResources() {
    static const std::optional<ResourceFile> file = ResourceFile::read(compiledResourceFile());
    return file;
}

// The platform's large icon size stands in for a dimension given as 0.
IconSize withSystemSize(IconSize size) {
    return {size.width ? size.width : largeIconSide, size.height ? size.height : largeIconSide};
}

bool isRequestableSize(IconSize size) {
    return size.width >= 0 && size.width <= largestRequestedSide && size.height >= 0 &&
           size.height <= largestRequestedSide;
}

// What the program says its icon shows as in a cell, or 0.
char32_t cellGlyphOf(std::uint16_t number) {
    for (const IconCellLook& look : iconCellLooks())
        if (look.number == number) return look.glyph;
    return 0;
}

// `size` 0 in a dimension keeps the loaded image's own.
HICON loadIcon(HINSTANCE module, LPCSTR name, IconSize size) {
    if (!IS_INTRESOURCE(name) || !isRequestableSize(size)) return nullptr;
    const std::uint16_t number = LOWORD(name);
    const IconKey key{module, number, size.width, size.height};

    if (module == nullptr) {
        if (name != IDI_APPLICATION) return nullptr;
        return keepIcon(key, [size] { return std::optional(fitIcon(applicationIcon(), size)); });
    }
    if (module != mainModule() || !moduleResources()) return nullptr;
    return keepIcon(key, [number, size] {
        auto image = loadIconResource(*moduleResources(), number, withSystemSize(size), size);
        if (image) image->cellGlyph = cellGlyphOf(number);
        return image;
    });
}

} // namespace

} // namespace platform

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    return platform::loadIcon(instance, name, {0, 0});
}

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height,
                         UINT flags) {
    if (type != IMAGE_ICON) return nullptr;
    const platform::IconSize size{width, height};
    return platform::loadIcon(instance, name,
                              (flags & LR_DEFAULTSIZE) ? platform::withSystemSize(size) : size);
}
