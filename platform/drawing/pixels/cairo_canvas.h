// The drawing context over Cairo: BeginPaint makes one for the window being painted on its
// top-level window's pixel surface. Controls draw through the Canvas interface in their own
// client coordinates, in logical pixels, and never see the surface's scale or where the
// window sits in its top-level window. Text is drawn in the measure's control face.
#pragma once

#include "drawing/canvas.h"
#include "drawing/pixels/pixel_measure.h"

#include <cairo.h>

namespace platform {

class CairoCanvas final : public Canvas {
public:
    // target: the top-level window's ARGB32 image surface, `scale` times the logical client area
    // (1.5 at a fractional scale: rectangles then keep to whole device pixels, edges rounded).
    // origin: the painted window's client top-left; clip: what it may paint. Both in logical
    // coordinates of the top-level client area. `measure` has the font text is drawn in.
    CairoCanvas(cairo_surface_t* target, double scale, Point origin, Rect clip,
                const PixelMeasure& measure);
    ~CairoCanvas() override;

    Rect clipRect() const override;
    void fillRect(const Rect& rect, COLORREF color) override;
    void frameRect(const Rect& rect, COLORREF color) override;
    void etchedFrame(const Rect& rect, COLORREF shadow, COLORREF highlight) override;
    void fillRoundedRect(const Rect& rect, int radius, COLORREF color) override;
    void frameRoundedRect(const Rect& rect, int radius, COLORREF color) override;
    // Every other pixel of the inside edge of rect, the way a focus rectangle looks.
    void focusRect(const Rect& rect, COLORREF color) override;
    void drawText(const TextLine& line, COLORREF color) override;
    void highlightText(const TextLine& line, std::size_t from, std::size_t to, COLORREF background,
                       COLORREF color) override;
    // A 1-pixel line the height of the line box.
    void drawCaret(const TextLine& line, std::size_t index, COLORREF color) override;
    void drawIcon(const IconImage& icon, const Rect& area) override;
    // floor(filled * inner width) pixels of fill.
    void fillBar(const Rect& inner, Fraction filled, COLORREF fill, COLORREF track) override;

private:
    struct DeviceEdges {
        double left, top, right, bottom;
    };

    void setColor(COLORREF color);
    // The corners of a rectangle in user space, moved to the nearest whole device pixels; in
    // device space.
    DeviceEdges roundedToDevice(double left, double top, double right, double bottom) const;
    // The x nearest to `x` that lies on a whole device pixel, on the line at `y`.
    double onWholeDevicePixel(double x, double y) const;
    // A rectangle whose corners are moved to the nearest whole device pixels, so that its edges
    // are sharp, and rectangles that meet in logical pixels meet in device pixels (fills and
    // clips alike: a clip between two would cut a device pixel in half).
    void wholePixelRectangle(double left, double top, double right, double bottom);
    void roundedPath(double left, double top, double right, double bottom, double radius);
    void horizontalLine(int left, int right, int y, COLORREF color);
    void verticalLine(int x, int top, int bottom, COLORREF color);
    // x of the caret position before character `index` of the line.
    int caretX(const TextLine& line, std::size_t index) const;

    const PixelMeasure& pixelMeasure_; // the canvas's measure, which has the font
    cairo_t* context_;
    Point origin_;
    Rect clip_;
    // The device pixels the clip leaves, within the surface.
    Rect deviceClip_;
};

} // namespace platform
