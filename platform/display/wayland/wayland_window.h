// The Wayland display's object for a top-level window: an xdg toplevel whose surface is its
// client area, with our own title bar where the compositor draws none. Each listener of its
// objects has the window as its data, and its surfaces carry it as their user data, so what
// the compositor says about a window reaches it without a search.
#pragma once

#include "buffer_pool.h"
#include "connection.h"
#include "title_bar.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace platform::wayland {

class WaylandDisplay;

// A window side as we ask for it or take it from a compositor's configure.
int boundedSide(std::int64_t side);

class WaylandWindow final : public DisplayWindow {
public:
    WaylandWindow(HWND handle, WaylandDisplay& display, const TopLevelWindow& description);
    ~WaylandWindow() override;

    void setTitle(const std::string& title) override;
    // The desktop shows the icon its entry names, found through the app_id.
    void setIcons(const IconImage*, const IconImage*) override {}
    void setVisible(bool visible) override;
    void present(const Frame& frame) override;
    void setCursor(CursorShape shape) override;

    // The window one of our surfaces belongs to (its client area or its title bar), or null.
    static WaylandWindow* of(wl_surface* surface);
    bool isClientArea(const wl_surface* surface) const { return surface == surface_; }
    bool isTitleBar(const wl_surface* surface) const;
    CursorShape cursor() const { return cursor_; }
    // What a press at this point of our title bar does.
    TitleBarPart titleBarPartAt(Point point) const {
        return TitleBar::partAt(point, titleBarWidth());
    }
    // The compositor's move, started by a press on our title bar.
    void startMove(wl_seat* seat, std::uint32_t serial);

    // The scale the compositor prefers for the window, in 120ths; 0 until it says.
    int preferredScale() const { return preferredScale_; }
    // The largest scale of the monitors the window shows on; 0 while it shows on none.
    int largestOutputScale() const;
    // The windows are painted at another scale from now on: what was drawn at the old one is
    // dropped, and our title bar drawn anew.
    void rescale();

    // Queues an event of this kind for the window.
    void queue(EventKind kind);

    // The listeners of event_table.cpp, one for each event we take.
    static const xdg_surface_listener shellSurfaceListener;
    static const xdg_toplevel_listener toplevelListener;
    static const wl_callback_listener frameListener;
    static const wl_surface_listener surfaceListener;
    static const zxdg_toplevel_decoration_v1_listener decorationListener;
    static const wp_fractional_scale_v1_listener fractionalScaleListener;
    void onShellSurfaceConfigure(xdg_surface* surface, std::uint32_t serial);
    void onToplevelConfigure(xdg_toplevel* toplevel, std::int32_t width, std::int32_t height,
                             wl_array* states);
    void onToplevelClose(xdg_toplevel* toplevel);
    void onFrameDone(wl_callback* frame, std::uint32_t time);
    void onDecorationConfigure(zxdg_toplevel_decoration_v1* decoration, std::uint32_t mode);
    void onSurfaceEnter(wl_surface* surface, wl_output* output);
    void onSurfaceLeave(wl_surface* surface, wl_output* output);
    void onPreferredScale(wp_fractional_scale_v1* fractionalScale, std::uint32_t scale);

private:
    // A toplevel is made anew each time the window is shown: an unmapped xdg surface must go
    // through its first configure again anyway.
    void map();
    void unmap();
    // Hands the drawn buffer over, unless the compositor has not shown the last one yet (its
    // frame callback is outstanding) or has not configured the window: then at its signal.
    void commit();
    // A side of a buffer painted at the display's scale, in logical pixels, where the
    // compositor configured this side.
    int logicalSideOf(int pixels, int configured) const;
    // The client area is shown at this size from now on: the window's bounds and our title
    // bar follow it.
    void showSize(int width, int height);
    // Shows or hides our own title bar as the compositor wants it, and draws it anew.
    void decorate();
    // The window's bounds for the compositor: the client area and our title bar.
    void setGeometry();
    void drawTitleBar();
    // Our title bar spans the client area as shown, but never so narrow that its close button
    // goes.
    int titleBarWidth() const { return std::max(shownWidth_, TitleBar::smallestWidth); }
    // The window became the active one, or stopped being it: the keyboard follows.
    void setActivated(bool activated);

    WaylandDisplay& display_;
    Connection& connection_;
    std::string title_; // code page
    int width_ = 0;     // logical pixels, as the compositor configured the window
    int height_ = 0;
    // The client area as the last buffer shows it: what the program made of the configured
    // size (it keeps a window within its smallest and largest size), in logical pixels.
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    bool resizable_ = true;
    wl_surface* surface_ = nullptr;
    xdg_surface* shellSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    // Where the compositor offers a fractional scale: the buffer, at any size, is shown on the
    // client area's logical size.
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractionalScale_ = nullptr;
    int preferredScale_ = 0;
    BufferPool pool_;
    Buffer* drawn_ = nullptr; // painted and not yet handed to the compositor
    Rect damage_;
    wl_callback* frame_ = nullptr; // the compositor has not yet shown the last buffer
    bool configured_ = false;
    bool activated_ = false;
    bool owesPicture_ = false; // a present found every buffer held
    int configuredWidth_ = 0;  // what the compositor's last configure asked, 0 if nothing
    int configuredHeight_ = 0;
    int drawnScale_ = 1;              // the buffer scale of `drawn_`, without a viewport
    std::vector<wl_output*> outputs_; // the monitors the window shows on
    CursorShape cursor_ = CursorShape::Arrow;
    bool wantsOwnBar_ = false;           // the compositor draws no decorations for it
    std::unique_ptr<TitleBar> titleBar_; // ... so we do, while it is shown
};

} // namespace platform::wayland
