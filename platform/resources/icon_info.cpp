// GetIconInfo and the bitmaps it hands out: an icon's colour image and its mask, each a
// bitmap object the caller reads with GetObjectA and frees with DeleteObject. Only their
// sizes and depths exist here; the pixels stay with the icon.
#include "handle_table.h"
#include "icons.h"
#include "resource_state.h"

#include <cstring>

namespace platform {
namespace {

HandleTable<IconBitmap, HBITMAP>& bitmapTable() {
    return resourceState().iconBitmaps;
}

HBITMAP makeBitmap(int width, int height, WORD bitsPerPixel) {
    return bitmapTable().add(std::make_unique<IconBitmap>(IconBitmap{width, height, bitsPerPixel}));
}

} // namespace
} // namespace platform

using namespace platform;

// An icon with colour has a colour bitmap of its size in 32 bits and a 1-bit mask of the same
// size; its hot spot is its centre.
BOOL WINAPI GetIconInfo(HICON icon, PICONINFO information) {
    const IconImage* image = findIcon(icon);
    if (!image || !information) return FALSE;
    information->fIcon = TRUE;
    information->xHotspot = static_cast<DWORD>(image->width / 2);
    information->yHotspot = static_cast<DWORD>(image->height / 2);
    information->hbmColor = makeBitmap(image->width, image->height, 32);
    information->hbmMask = makeBitmap(image->width, image->height, 1);
    if (information->hbmColor && information->hbmMask) return TRUE;
    // No handle left for both: the caller gets neither.
    bitmapTable().remove(information->hbmColor);
    information->hbmColor = information->hbmMask = nullptr;
    return FALSE;
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    const IconBitmap* bitmap = bitmapTable().find(static_cast<HBITMAP>(object));
    if (!bitmap) return 0;
    if (!buffer) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP description{};
    description.bmWidth = bitmap->width;
    description.bmHeight = bitmap->height;
    // Rows are padded to 16 bits, as the platform's bitmaps are.
    description.bmWidthBytes = (bitmap->width * bitmap->bitsPerPixel + 15) / 16 * 2;
    description.bmPlanes = 1;
    description.bmBitsPixel = bitmap->bitsPerPixel;
    std::memcpy(buffer, &description, sizeof description);
    return sizeof(BITMAP);
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    const auto bitmap = static_cast<HBITMAP>(object);
    if (!bitmapTable().find(bitmap)) return FALSE;
    bitmapTable().remove(bitmap);
    return TRUE;
}
