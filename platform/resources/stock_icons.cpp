// 32 x 32 like the platform's SM_CXICON: a dark frame, a blue caption bar and a white client
// area, on a transparent margin.
#include "stock_icons.h"

namespace platform {

namespace {

constexpr int side = 32;
constexpr std::uint32_t frameColour = 0xFF404040;
constexpr std::uint32_t captionColour = 0xFF2060C0;
constexpr std::uint32_t clientColour = 0xFFFFFFFF;

struct Box {
    int left, top, right, bottom; // right and bottom exclusive

    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

constexpr Box frame{2, 4, 30, 28};
constexpr Box caption{3, 5, 29, 10};
constexpr Box client{3, 10, 29, 27};

std::uint32_t colourAt(int x, int y) {
    if (caption.contains(x, y)) return captionColour;
    if (client.contains(x, y)) return clientColour;
    if (frame.contains(x, y)) return frameColour;
    return 0;
}

} // namespace

IconImage applicationIcon() {
    IconImage icon{side, side, {}};
    icon.pixels.reserve(side * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            icon.pixels.push_back(colourAt(x, y));
    }
    return icon;
}

} // namespace platform
