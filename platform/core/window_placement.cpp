// Where a window is and whether it shows: the cascade a new top-level window takes, the
// tracking sizes of WM_GETMINMAXINFO, the client area of WM_NCCALCSIZE, WM_SIZE and WM_MOVE,
// showing, moving and the rectangles. The figures are the platform's at 96 DPI.
#include "frame_metrics.h"
#include "layer_state.h"
#include "paint.h"
#include "resources/icons.h"
#include "text/code_page.h"
#include "window_tree.h"

#include <algorithm>

namespace platform {
namespace {

// The desktop's cascade: each new overlapped window this much further down and right, back
// to the first place after this many.
constexpr int cascadeOffset = 26;
constexpr int cascadePlaces = 8;
constexpr int defaultTopLevelWidth = 640;
constexpr int defaultTopLevelHeight = 480;

// What WM_GETMINMAXINFO proposes before the procedure changes it: a maximized window's frame
// lies just off the screen on every side; the tracking sizes are the system's.
MINMAXINFO proposedMinMaxInfo(DWORD style) {
    const int frame = frameThickness(style).left;
    MINMAXINFO info{};
    info.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN) + 2 * frame,
                      GetSystemMetrics(SM_CYSCREEN) + 2 * frame};
    info.ptMaxPosition = {-frame, -frame};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    return info;
}

// An overlapped window, or any with a sizing frame; not a popup without one, nor a child.
bool asksForMinMaxInfo(const Window& window) {
    return window.isTopLevel() && ((window.style & WS_THICKFRAME) || !(window.style & WS_POPUP));
}

Point defaultPosition() {
    const int offset = cascadeOffset * (1 + layer().windows.cascadeStep++ % cascadePlaces);
    return {offset, offset};
}

// WM_SIZE then WM_MOVE; the window afterwards, or null once it is gone.
Window* sendClientGeometry(HWND handle) {
    Window* window = findWindow(handle);
    if (!window) return nullptr;
    window = sendAndFind(handle, WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(window->clientWidth(), window->clientHeight()));
    if (!window) return nullptr;
    const Point origin{window->rect.left + window->clientArea.left,
                       window->rect.top + window->clientArea.top};
    return sendAndFind(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

// A top-level window shown for the first time: shown, activated, then told its geometry.
void showFirstTime(HWND handle) {
    if (!sendAndFind(handle, WM_SHOWWINDOW, TRUE, 0)) return;
    if (Window* window = sendAndFind(handle, WM_ACTIVATE, WA_ACTIVE, 0))
        window->geometryReported = true;
    sendClientGeometry(handle);
}

void openOnDisplay(Window& window) {
    TopLevelWindow description;
    description.title = codepage::toUtf8(window.text);
    description.position = window.placedByDesktop ? TopLevelWindow::desktopChooses
                                                  : Point{window.rect.left + window.clientArea.left,
                                                          window.rect.top + window.clientArea.top};
    description.clientWidth = window.clientWidth();
    description.clientHeight = window.clientHeight();
    description.visible = (window.style & WS_VISIBLE) != 0;
    description.resizable = (window.style & WS_THICKFRAME) != 0;
    description.maximizeBox = (window.style & WS_MAXIMIZEBOX) != 0;
    description.minimizeBox = (window.style & WS_MINIMIZEBOX) != 0;
    window.displayWindow = display().openWindow(window.handle, description);
    window.displayWindow->setIcons(findIcon(window.windowClass->icon),
                                   findIcon(window.windowClass->smallIcon));
}

} // namespace

Placement placementFor(DWORD style, int x, int y, int width, int height) {
    Placement placement{x, y, width, height};
    if (style & WS_CHILD) {
        if (x == CW_USEDEFAULT) placement.x = placement.y = 0;
        if (width == CW_USEDEFAULT) placement.width = placement.height = 0;
        return placement;
    }
    if (x == CW_USEDEFAULT) {
        const Point position = defaultPosition();
        placement.x = position.x;
        placement.y = position.y;
        placement.placedByDesktop = true;
    }
    if (width == CW_USEDEFAULT) {
        placement.width = defaultTopLevelWidth;
        placement.height = defaultTopLevelHeight;
    }
    return placement;
}

Window* applyMinMaxInfo(HWND handle) {
    Window* window = findWindow(handle);
    if (!asksForMinMaxInfo(*window)) return window;
    MINMAXINFO info = proposedMinMaxInfo(window->style);
    if (!(window = sendAndFind(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info))))
        return nullptr;
    const int width =
        std::clamp(window->rect.width(), static_cast<int>(info.ptMinTrackSize.x),
                   static_cast<int>(std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x)));
    const int height =
        std::clamp(window->rect.height(), static_cast<int>(info.ptMinTrackSize.y),
                   static_cast<int>(std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y)));
    window->rect.right = window->rect.left + width;
    window->rect.bottom = window->rect.top + height;
    return window;
}

Window* calculateClientArea(HWND handle) {
    Window* window = findWindow(handle);
    RECT rect{window->rect.left, window->rect.top, window->rect.right, window->rect.bottom};
    window = sendAndFind(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
    if (window)
        window->clientArea = Rect{rect.left, rect.top, rect.right, rect.bottom}.offset(
            -window->rect.left, -window->rect.top);
    return window;
}

void showNewWindow(HWND handle, DWORD style) {
    Window* window = findWindow(handle);
    if (window->isTopLevel()) {
        openOnDisplay(*window);
        if (style & WS_VISIBLE) showFirstTime(handle);
    } else if (sendClientGeometry(handle) && (style & WS_VISIBLE)) {
        SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
    }
    if ((window = findWindow(handle)) && isVisible(*window)) invalidateWholeWindow(*window);
}

} // namespace platform

using namespace platform;

BOOL WINAPI ShowWindow(HWND handle, int command) {
    Window* window = findWindow(handle);
    if (!window) return FALSE;
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (show == wasVisible) return wasVisible;
    if (!show && isVisible(*window)) invalidateBehind(*window);
    // A top-level window's focus follows the display's activation instead.
    if (!show && !window->isTopLevel()) passFocusOnFrom(handle, window->parent);
    if (!(window = findWindow(handle))) return wasVisible;
    const bool firstShow = show && window->isTopLevel() && !window->geometryReported;
    if (window->isTopLevel() && !firstShow) window = sendAndFind(handle, WM_SHOWWINDOW, show, 0);
    if (!window) return wasVisible;
    window->style = show ? (window->style | WS_VISIBLE) : (window->style & ~WS_VISIBLE);
    if (window->displayWindow) window->displayWindow->setVisible(show);
    if (firstShow) showFirstTime(handle);
    if (!(window = findWindow(handle))) return wasVisible;
    if (show && isVisible(*window)) invalidateWholeWindow(*window);
    return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND handle) {
    Window* window = findWindow(handle);
    return window && isVisible(*window);
}

BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
    Window* window = findWindow(handle);
    if (!window) return FALSE;
    if (repaint && isVisible(*window)) invalidateBehind(*window);
    window->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    if (!applyMinMaxInfo(handle) || !(window = calculateClientArea(handle))) return TRUE;
    if (window->isTopLevel()) resizeSurface(*window);
    window = sendClientGeometry(handle);
    if (repaint && window && isVisible(*window)) invalidateWholeWindow(*window);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
    Window* window = findWindow(handle);
    if (!window || !rect) return FALSE;
    Rect screen = window->rect;
    if (!window->isTopLevel()) {
        const Window* top = topLevelOf(*window);
        const Point origin = clientOriginInTopLevel(*findWindow(window->parent));
        screen = screen.offset(origin.x + top->rect.left + top->clientArea.left,
                               origin.y + top->rect.top + top->clientArea.top);
    }
    *rect = {screen.left, screen.top, screen.right, screen.bottom};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    Window* window = findWindow(handle);
    if (!window || !rect) return FALSE;
    *rect = {0, 0, window->clientWidth(), window->clientHeight()};
    return TRUE;
}
