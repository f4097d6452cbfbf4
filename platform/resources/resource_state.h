// What the resources remember for the life of the process: every icon loaded, each under one
// handle, and the bitmaps GetIconInfo hands out until DeleteObject. The resources own it, in
// this one place; the layer's startAfresh (core/layer_state.h) forgets it for a test.
#pragma once

#include "handle_table.h"
#include "icon_handles.h"
#include "icon_image.h"

#include <map>
#include <memory>
#include <windows.h>

namespace platform {

// Only the sizes and depths of an icon's bitmaps exist; the pixels stay with the icon.
struct IconBitmap {
    int width = 0;
    int height = 0;
    WORD bitsPerPixel = 0;
};

struct ResourceState {
    std::map<IconKey, HICON> iconHandles;
    std::map<HICON, std::unique_ptr<const IconImage>> icons; // an HICON is its image's address
    HandleTable<IconBitmap, HBITMAP> iconBitmaps;
};

ResourceState& resourceState();

} // namespace platform
