// What one top-level window paints into, and the part of it painted since it was last put on
// the display. A pixel display gets an image at its scale, at most largestSurfaceSide on each
// side (pixel_surface.h); a cell display (the terminal) a grid of character cells. The
// controls paint both through the same Canvas.
#pragma once

#include "drawing/canvas.h"
#include "drawing/cell_grid.h"
#include "drawing/device_scale.h"
#include "drawing/geometry.h"
#include "drawing/text_measure.h"

#include <cstdint>
#include <memory>

namespace platform {

// The largest side of a surface, in device pixels. A window larger than this (any X client
// can resize ours to 32767 x 32767) is drawn up to this size and no further, so that every
// pixel offset fits easily and a surface stays at 256 MiB at most.
constexpr int largestSurfaceSide = 8192;

// A painted top-level surface: 32-bit 0xAARRGGBB pixels (Cairo's ARGB32), scaled by the
// display's paintScale().
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // bytes per row
};

// What a surface puts on the display: a pixel surface its pixels and the part of them painted
// since (in surface pixels), a cell surface its whole grid. A display is handed only the kind
// its medium makes.
struct Frame {
    PixelView pixels;
    Rect damage;
    const CellGrid* cells = nullptr;
};

// What a surface is put on: its window as the display shows it, as drawing sees it.
class SurfaceTarget {
public:
    virtual ~SurfaceTarget() = default;
    virtual void present(const Frame& frame) = 0;
};

class Surface {
public:
    Surface(int logicalWidth, int logicalHeight, const TextMeasure& measure)
        : logicalWidth_(logicalWidth), logicalHeight_(logicalHeight), measure_(measure) {}
    virtual ~Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int logicalWidth() const { return logicalWidth_; }
    int logicalHeight() const { return logicalHeight_; }
    // Whether this surface is still what the display shows: its text laid out by that very
    // measure (a display installed since brings its own), at that (perhaps fractional) scale.
    virtual bool suits(const TextMeasure& measure, DeviceScale scale) const = 0;

    // A canvas for a window whose client top-left is `origin`, clipped to `clip`, both in
    // logical pixels of this top-level client area.
    virtual std::unique_ptr<Canvas> canvas(Point origin, Rect clip) = 0;
    void addDamage(const Rect& logical) { damage_ = damage_.unite(logical); }
    // Puts what was painted since the last call on the target.
    virtual void present(SurfaceTarget& target) = 0;

protected:
    // The damage within the surface, forgotten once taken.
    Rect takeDamage() {
        const Rect logical = damage_.intersect({0, 0, logicalWidth_, logicalHeight_});
        damage_ = {};
        return logical;
    }
    const TextMeasure& measure() const { return measure_; }

private:
    int logicalWidth_;
    int logicalHeight_;
    const TextMeasure& measure_;
    Rect damage_;
};

class CellSurface final : public Surface {
public:
    CellSurface(int logicalWidth, int logicalHeight, const TextMeasure& measure);

    const CellGrid& grid() const { return grid_; }

    bool suits(const TextMeasure& measure, DeviceScale scale) const override;
    std::unique_ptr<Canvas> canvas(Point origin, Rect clip) override;
    void present(SurfaceTarget& target) override;

private:
    CellGrid grid_;
};

} // namespace platform
