// What one top-level window paints into, and the part of it painted since it was last put on
// the display. A pixel display gets a Cairo image surface at its scale, at most
// largestSurfaceSide on each side; a cell display (the terminal) a grid of character cells.
// The controls paint both through the same Canvas.
#pragma once

#include "display/display.h"
#include "drawing/canvas.h"
#include "drawing/cell_grid.h"
#include "drawing/geometry.h"

#include <cairo.h>
#include <memory>

namespace platform {

class Surface {
public:
    Surface(int logicalWidth, int logicalHeight)
        : logicalWidth_(logicalWidth), logicalHeight_(logicalHeight) {}
    virtual ~Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int logicalWidth() const { return logicalWidth_; }
    int logicalHeight() const { return logicalHeight_; }
    // Whether this surface is still what the display shows (the same medium and scale).
    virtual bool suits(const DisplayBackend& display) const = 0;

    // A canvas for a window whose client top-left is `origin`, clipped to `clip`, both in
    // logical pixels of this top-level client area.
    virtual std::unique_ptr<Canvas> canvas(Point origin, Rect clip) = 0;
    void addDamage(const Rect& logical) { damage_ = damage_.unite(logical); }
    // Puts what was painted since the last call on the display.
    virtual void present(HWND window, DisplayBackend& display) = 0;

protected:
    // The damage within the surface, forgotten once taken.
    Rect takeDamage();

private:
    int logicalWidth_;
    int logicalHeight_;
    Rect damage_;
};

class PixelSurface final : public Surface {
public:
    PixelSurface(int logicalWidth, int logicalHeight, int scale);
    ~PixelSurface() override;

    cairo_surface_t* cairo() const { return surface_; }
    int scale() const { return scale_; }
    PixelView pixels() const;

    bool suits(const DisplayBackend& display) const override;
    std::unique_ptr<Canvas> canvas(Point origin, Rect clip) override;
    void present(HWND window, DisplayBackend& display) override;

private:
    cairo_surface_t* surface_;
    int scale_;
};

class CellSurface final : public Surface {
public:
    CellSurface(int logicalWidth, int logicalHeight);

    const CellGrid& grid() const { return grid_; }

    bool suits(const DisplayBackend& display) const override;
    std::unique_ptr<Canvas> canvas(Point origin, Rect clip) override;
    void present(HWND window, DisplayBackend& display) override;

private:
    CellGrid grid_;
};

// The kind of surface the display shows, for a client area of this size.
std::unique_ptr<Surface> makeSurface(const DisplayBackend& display, int logicalWidth,
                                     int logicalHeight);

} // namespace platform
