// Walking the window tree from outside it: enumerating a window's descendants, and carrying
// points from one window's client area to another's (null standing for the screen).
#include "window.h"

#include <windows.h>

namespace platform {
namespace {

// Depth first, each window's children in creation order: the order the platform enumerates
// a tree it built. The list is taken before any callback runs, so a callback that destroys
// windows cannot pull the ground from under the walk.
void collectDescendants(const Window& window, std::vector<HWND>& found) {
    for (HWND child : window.children) {
        found.push_back(child);
        if (const Window* each = findWindow(child)) collectDescendants(*each, found);
    }
}

Point clientOriginOnScreen(Window& window) {
    const Window* top = topLevelOf(window);
    const Point inTopLevel = clientOriginInTopLevel(window);
    return {inTopLevel.x + top->rect.left + top->clientArea.left,
            inTopLevel.y + top->rect.top + top->clientArea.top};
}

} // namespace
} // namespace platform

using namespace platform;

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
    const Window* window = findWindow(parent);
    if (!window || !callback) return FALSE;
    std::vector<HWND> descendants;
    collectDescendants(*window, descendants);
    for (HWND each : descendants)
        if (findWindow(each) && !callback(each, lParam)) break;
    return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    Point shift{0, 0};
    if (from) {
        Window* source = findWindow(from);
        if (!source) return 0;
        const Point origin = clientOriginOnScreen(*source);
        shift = {origin.x, origin.y};
    }
    if (to) {
        Window* target = findWindow(to);
        if (!target) return 0;
        const Point origin = clientOriginOnScreen(*target);
        shift = {shift.x - origin.x, shift.y - origin.y};
    }
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += shift.x;
        points[i].y += shift.y;
    }
    return MAKELONG(static_cast<WORD>(shift.x), static_cast<WORD>(shift.y));
}
