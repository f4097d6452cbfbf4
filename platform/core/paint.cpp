// Painting: update regions kept as bounding rectangles, WM_PAINT for the first window that
// needs it, BeginPaint/EndPaint handing out a canvas on the top-level window's surface, and
// presenting what was painted. A parent paints over its children (no WS_CLIPCHILDREN), so
// the part of each child that its parent repaints is invalidated too and painted after it.
#include "paint.h"

#include "layer_state.h"
#include "painting.h"

namespace platform {
namespace {

PaintState& paintState() {
    return layer().paint;
}

bool suitsDisplay(const Surface& surface) {
    return surface.suits(textMeasure(), display().paintScale());
}

Surface& surfaceOf(Window& topLevel) {
    auto& surface = topLevel.surface;
    if (!surface || surface->logicalWidth() != topLevel.clientWidth() ||
        surface->logicalHeight() != topLevel.clientHeight() || !suitsDisplay(*surface))
        surface = medium().makeSurface(display().paintScale(), topLevel.clientWidth(),
                                       topLevel.clientHeight());
    return *surface;
}

Rect clientRect(const Window& window) {
    return {0, 0, window.clientWidth(), window.clientHeight()};
}

// What a window may paint, in its top-level window's client coordinates: its update region
// cut to its own client area and to every ancestor's.
Rect paintableArea(const Window& window, const Rect& update) {
    const Point origin = clientOriginInTopLevel(window);
    Rect area = update.intersect(clientRect(window)).offset(origin.x, origin.y);
    for (const Window* ancestor = findWindow(window.parent); ancestor;
         ancestor = findWindow(ancestor->parent)) {
        const Point ancestorOrigin = clientOriginInTopLevel(*ancestor);
        area = area.intersect(clientRect(*ancestor).offset(ancestorOrigin.x, ancestorOrigin.y));
    }
    return area;
}

void invalidateChildrenUnder(const Window& window, const Rect& update) {
    for (HWND handle : window.children) {
        Window* child = findWindow(handle);
        if (!child || !(child->style & WS_VISIBLE)) continue;
        const Rect overlap = update.intersect(child->rect);
        if (overlap.empty()) continue;
        child->updateRegion = child->updateRegion.unite(overlap.offset(
            -child->rect.left - child->clientArea.left, -child->rect.top - child->clientArea.top));
        child->needsErase = true;
    }
}

HWND firstNeedingPaint(HWND handle) {
    Window* window = findWindow(handle);
    if (!window || !(window->style & WS_VISIBLE)) return nullptr;
    if (!window->updateRegion.empty()) return handle;
    for (HWND child : window->children)
        if (HWND found = firstNeedingPaint(child)) return found;
    return nullptr;
}

COLORREF brushColor(HBRUSH brush) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // The platform's convention: a system colour index plus one stands in for a brush.
    return value >= 1 && value <= 31 ? GetSysColor(static_cast<int>(value - 1)) : CLR_INVALID;
}

} // namespace

Canvas* canvasOf(HDC deviceContext) {
    auto& canvases = paintState().canvases;
    const auto found = canvases.find(deviceContext);
    return found == canvases.end() ? nullptr : found->second.get();
}

void invalidateWholeWindow(Window& window) {
    window.updateRegion = clientRect(window);
    window.needsErase = true;
}

void invalidateBehind(Window& window) {
    if (Window* parent = findWindow(window.parent)) {
        const RECT behind{window.rect.left, window.rect.top, window.rect.right, window.rect.bottom};
        InvalidateRect(parent->handle, &behind, TRUE);
    }
}

void resizeSurface(Window& topLevel) {
    if (topLevel.surface) surfaceOf(topLevel);
}

void presentAgain(Window& topLevel) {
    if (!topLevel.surface) return;
    // Pixels painted for another scale (the window moved to another monitor) are of no use:
    // the window is painted anew, on a surface that suits the display.
    if (!suitsDisplay(*topLevel.surface))
        InvalidateRect(topLevel.handle, nullptr, TRUE);
    else
        topLevel.surface->addDamage(clientRect(topLevel));
}

HWND windowNeedingPaint(HWND filter) {
    for (HWND top : topLevelWindows())
        if (HWND found = firstNeedingPaint(top);
            found && (!filter || isDescendantOf(found, filter)))
            return found;
    return nullptr;
}

void presentPaintedAreas() {
    for (HWND handle : topLevelWindows()) {
        Window* top = findWindow(handle);
        if (top && top->surface && top->displayWindow) top->surface->present(*top->displayWindow);
    }
}

} // namespace platform

using namespace platform;

BOOL WINAPI InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    if (!handle) {
        for (HWND top : topLevelWindows())
            InvalidateRect(top, nullptr, erase);
        return TRUE;
    }
    Window* window = findWindow(handle);
    if (!window) return FALSE;
    if (!isVisible(*window)) return TRUE;
    const Rect area =
        rect ? Rect{rect->left, rect->top, rect->right, rect->bottom}.intersect(clientRect(*window))
             : clientRect(*window);
    if (area.empty()) return TRUE;
    window->updateRegion = window->updateRegion.unite(area);
    window->needsErase = window->needsErase || erase;
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND handle) {
    Window* window = findWindow(handle);
    if (!window) return FALSE;
    if (!window->updateRegion.empty() && isVisible(*window)) SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    Window* window = findWindow(handle);
    if (!window || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    const Rect update = window->updateRegion.intersect(clientRect(*window));
    const bool erase = window->needsErase;
    window->updateRegion = {};
    window->needsErase = false;
    invalidateChildrenUnder(*window, update);

    Surface& surface = surfaceOf(*topLevelOf(*window));
    const Rect area = paintableArea(*window, update);
    surface.addDamage(area);
    auto& state = paintState();
    const auto deviceContext = reinterpret_cast<HDC>(state.nextDeviceContext++);
    state.canvases[deviceContext] = surface.canvas(clientOriginInTopLevel(*window), area);

    paint->hdc = deviceContext;
    paint->rcPaint = {update.left, update.top, update.right, update.bottom};
    if (erase && !SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(deviceContext), 0))
        paint->fErase = TRUE;
    return deviceContext;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    return paintState().canvases.erase(paint->hdc) > 0;
}

int WINAPI FillRect(HDC deviceContext, const RECT* rect, HBRUSH brush) {
    Canvas* canvas = canvasOf(deviceContext);
    const COLORREF color = brushColor(brush);
    if (!canvas || !rect || color == CLR_INVALID) return 0;
    canvas->fillRect({rect->left, rect->top, rect->right, rect->bottom}, color);
    return 1;
}
