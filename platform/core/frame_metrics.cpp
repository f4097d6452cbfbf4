// Sizing frame 4 + padded border 4 on every side, caption 23 on top: the platform's default
// theme at 96 DPI. Child windows have no frame of their own here; controls draw their borders.
// GetSystemMetrics answers from the same figures, with the screen and the tracking sizes.
#include "frame_metrics.h"

#include "resources/icons.h"

namespace platform {
namespace {

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
constexpr int captionHeight = 23;
constexpr int sizingFrame = 4 + 4;
constexpr int fixedFrame = 3;
constexpr int thinBorder = 1;
// The least a captioned window may be dragged to, and how far past the screen the most goes:
// the platform's figures at 96 DPI.
constexpr int minimumTrackingWidth = 136;
constexpr int minimumTrackingHeight = 39;
constexpr int maximumTrackingMargin = 24;

} // namespace

Rect frameThickness(DWORD style) {
    if (style & WS_CHILD) return {};
    int border = 0;
    if (style & WS_THICKFRAME)
        border = sizingFrame;
    else if (style & WS_DLGFRAME)
        border = fixedFrame;
    else if (style & WS_BORDER)
        border = thinBorder;
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    return {border, border + (caption ? captionHeight : 0), border, border};
}

} // namespace platform

using namespace platform;

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD) {
    if (!rect) return FALSE;
    const Rect frame = frameThickness(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return screenWidth;
    case SM_CYSCREEN: return screenHeight;
    case SM_CYCAPTION: return captionHeight;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return fixedFrame;
    case SM_CXMINTRACK: return minimumTrackingWidth;
    case SM_CYMINTRACK: return minimumTrackingHeight;
    case SM_CXMAXTRACK: return screenWidth + maximumTrackingMargin;
    case SM_CYMAXTRACK: return screenHeight + maximumTrackingMargin;
    case SM_CXICON:
    case SM_CYICON: return largeIconSide;
    case SM_CXSMICON:
    case SM_CYSMICON: return smallIconSide;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
    case SM_CXPADDEDBORDER: return 4;
    default: return 0;
    }
}
