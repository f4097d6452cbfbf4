// The title bar we draw ourselves where the compositor draws none (GNOME offers no
// xdg-decoration; sway draws none for a window set to `border csd`): a subsurface above the
// client area with the title, moving the window when dragged and closing it from its button.
// Our own rather than libdecor: libdecor takes over the toplevel's creation, its configure and
// its surfaces, and brings plugins that load GTK; the form needs a bar, a title and a button.
#pragma once

#include "buffer_pool.h"
#include "connection.h"
#include "drawing/pixels/pixel_measure.h"

#include <string>

namespace platform::wayland {

enum class TitleBarPart { Move, Close };

class TitleBar {
public:
    static constexpr int height = 24; // logical pixels
    // The close button's square and as much again to drag the window by.
    static constexpr int smallestWidth = 2 * height;
    // What a press at this point of a bar this wide does: the square at its right end closes.
    static TitleBarPart partAt(Point point, int width);

    explicit TitleBar(Connection& shared) : connection_(shared), pool_(shared.shm) {}
    ~TitleBar() { hide(); }
    TitleBar(const TitleBar&) = delete;
    TitleBar& operator=(const TitleBar&) = delete;

    wl_surface* handle() const { return surface_; }
    // Places the bar above the parent's client area; draw() gives it its pixels.
    void show(wl_surface* parent);
    void hide();
    // `title` in the code page; width in logical pixels.
    void draw(const std::string& title, int width, DeviceScale scale, bool active);

private:
    Connection& connection_;
    BufferPool pool_;
    wl_surface* surface_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    wp_viewport* viewport_ = nullptr; // at a fractional scale, as the client area
    PixelMeasure measure_;            // the controls' font, opened at the first draw
};

} // namespace platform::wayland
