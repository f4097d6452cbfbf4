// The layer's small drawing context over Cairo. BeginPaint makes one for the window being
// painted; controls draw through it in their own client coordinates, in logical pixels, and
// never see the surface's scale or where the window sits in its top-level window.
// Start reading at the constructor; text goes through control_font.h.
#pragma once

#include "core/geometry.h"
#include "resources/icon_image.h"

#include <cairo.h>
#include <string_view>
#include <windows.h>

namespace platform {

class Canvas {
public:
    // target: the top-level window's ARGB32 surface, `scale` times the logical client area.
    // origin: the painted window's client top-left; clip: what it may paint. Both in logical
    // coordinates of the top-level client area.
    Canvas(cairo_surface_t* target, int scale, Point origin, Rect clip);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // What this canvas may change, in the painted window's client coordinates.
    Rect clipRect() const;

    void fillRect(const Rect& rect, COLORREF color);
    // A 1-pixel frame lying on the inside edge of rect.
    void frameRect(const Rect& rect, COLORREF color);
    void fillRoundedRect(const Rect& rect, int radius, COLORREF color);
    // A 1-pixel frame on the inside edge of rect with rounded corners.
    void frameRoundedRect(const Rect& rect, int radius, COLORREF color);
    // Pixel rows and columns: [left, right) at row y, and [top, bottom) at column x.
    void horizontalLine(int left, int right, int y, COLORREF color);
    void verticalLine(int x, int top, int bottom, COLORREF color);
    // Every other pixel of the inside edge of rect, the way a focus rectangle looks.
    void dottedFrame(const Rect& rect, COLORREF color);

    // Code page 1252 text in the control font, its line box's top-left at `topLeft`, cut to
    // `bounds`. Characters sit exactly where controlFont().caretOffsets() says.
    void drawText(std::string_view codePageText, Point topLeft, COLORREF color, const Rect& bounds);
    // The image at its own size, centred in `area` (an odd pixel of slack goes right and
    // below), cut to it.
    void drawIcon(const IconImage& icon, const Rect& area);

private:
    void setColor(COLORREF color);
    // The x nearest to `x` that lies on a whole device pixel, on the line at `y`.
    double onWholeDevicePixel(double x, double y) const;
    void roundedPath(double left, double top, double right, double bottom, double radius);

    cairo_t* context_;
    Point origin_;
    Rect clip_;
};

} // namespace platform
