// A top-level window on Wayland; see wayland_window.h. present() copies the painted surface
// into a buffer the compositor does not hold and hands it over at the compositor's next frame.
#include "wayland_window.h"

#include "wayland_backend.h"

#include <algorithm>

namespace platform::wayland {

int boundedSide(std::int64_t side) {
    return static_cast<int>(std::clamp<std::int64_t>(side, 1, largestSurfaceSide));
}

WaylandWindow::WaylandWindow(HWND handle, WaylandDisplay& display,
                             const TopLevelWindow& description)
    : DisplayWindow(handle), display_(display), connection_(display.connection()),
      title_(description.title), width_(boundedSide(description.clientWidth)),
      height_(boundedSide(description.clientHeight)), shownWidth_(width_), shownHeight_(height_),
      resizable_(description.resizable), pool_(connection_.shm) {
    surface_ = wl_compositor_create_surface(connection_.compositor);
    wl_surface_add_listener(surface_, &surfaceListener, this);
    if (connection_.fractionalScaling()) {
        viewport_ = wp_viewporter_get_viewport(connection_.viewporter, surface_);
        fractionalScale_ = wp_fractional_scale_manager_v1_get_fractional_scale(
            connection_.fractionalScaleManager, surface_);
        wp_fractional_scale_v1_add_listener(fractionalScale_, &fractionalScaleListener, this);
    }
    display_.opened(*this);
    if (description.visible) map();
    connection_.flush();
}

WaylandWindow::~WaylandWindow() {
    display_.closing(*this);
    unmap();
    if (frame_) wl_callback_destroy(frame_);
    if (fractionalScale_) wp_fractional_scale_v1_destroy(fractionalScale_);
    if (viewport_) wp_viewport_destroy(viewport_);
    wl_surface_destroy(surface_);
    connection_.flush();
}

WaylandWindow* WaylandWindow::of(wl_surface* surface) {
    return surface ? static_cast<WaylandWindow*>(wl_surface_get_user_data(surface)) : nullptr;
}

bool WaylandWindow::isTitleBar(const wl_surface* surface) const {
    return titleBar_ && titleBar_->handle() == surface;
}

void WaylandWindow::map() {
    if (toplevel_) return;
    shellSurface_ = xdg_wm_base_get_xdg_surface(connection_.shell, surface_);
    xdg_surface_add_listener(shellSurface_, &shellSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(shellSurface_);
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
    xdg_toplevel_set_title(toplevel_, title_.c_str());
    xdg_toplevel_set_app_id(toplevel_, VELMORA_APPLICATION_ID);
    // Until the compositor says it draws them, the decorations are ours.
    wantsOwnBar_ = true;
    if (connection_.decorationManager) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(
            connection_.decorationManager, toplevel_);
        zxdg_toplevel_decoration_v1_add_listener(decoration_, &decorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    setGeometry();
    configured_ = false;
    // The first commit carries no buffer: the compositor answers with the first configure.
    wl_surface_commit(surface_);
}

void WaylandWindow::unmap() {
    if (!toplevel_) return;
    if (activated_) setActivated(false);
    display_.titleBarHidden(*this);
    titleBar_.reset();
    if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(shellSurface_);
    decoration_ = nullptr;
    toplevel_ = nullptr;
    shellSurface_ = nullptr;
    configured_ = false;
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
}

void WaylandWindow::setTitle(const std::string& title) {
    title_ = title;
    if (toplevel_) xdg_toplevel_set_title(toplevel_, title.c_str());
    drawTitleBar();
    connection_.flush();
}

void WaylandWindow::setVisible(bool visible) {
    if (visible)
        map();
    else
        unmap();
    connection_.flush();
}

void WaylandWindow::present(const Frame& frame) {
    const PixelView& surface = frame.pixels;
    if (!toplevel_) return;
    if (!drawn_) drawn_ = pool_.acquire(surface.width, surface.height);
    if (!drawn_) {
        // Every buffer is the compositor's: the whole picture again once one comes back.
        owesPicture_ = true;
        return;
    }
    drawn_->draw(surface);
    // Without a viewport a buffer must be a whole number of logical pixels; one painted at
    // another scale (or cut at the largest surface) is shown at 1 until the window is painted
    // anew.
    const int scaled = std::max(1, surface.width / std::max(1, width_));
    drawnScale_ = surface.width % scaled == 0 && surface.height % scaled == 0 ? scaled : 1;
    showSize(viewport_ ? logicalSideOf(surface.width, width_) : surface.width / drawnScale_,
             viewport_ ? logicalSideOf(surface.height, height_) : surface.height / drawnScale_);
    damage_ = damage_.unite(frame.damage);
    commit();
}

int WaylandWindow::logicalSideOf(int pixels, int configured) const {
    const DeviceScale scale = display_.paintScale();
    // Below a scale of 1 several sides paint the same number of pixels: the configured one,
    // when it is one of them, is the side.
    if (scale.pixels(configured) == pixels) return configured;
    return std::max(
        1, static_cast<int>((std::int64_t{pixels} * DeviceScale::unit + scale.in120ths / 2) /
                            scale.in120ths));
}

void WaylandWindow::showSize(int width, int height) {
    if (width == shownWidth_ && height == shownHeight_) return;
    shownWidth_ = width;
    shownHeight_ = height;
    setGeometry();
    drawTitleBar();
}

void WaylandWindow::commit() {
    if (!drawn_ || !configured_ || frame_) return;
    wl_surface_attach(surface_, drawn_->handle(), 0, 0);
    if (viewport_) {
        // The viewport shows the buffer, whatever its size, on the logical size: the scale
        // is the viewport's alone.
        wl_surface_set_buffer_scale(surface_, 1);
        wp_viewport_set_destination(viewport_, shownWidth_, shownHeight_);
    } else {
        wl_surface_set_buffer_scale(surface_, drawnScale_);
    }
    wl_surface_damage_buffer(surface_, damage_.left, damage_.top, damage_.width(),
                             damage_.height());
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &frameListener, this);
    wl_surface_commit(surface_);
    drawn_->hand();
    drawn_ = nullptr;
    damage_ = {};
    connection_.flush();
}

void WaylandWindow::setCursor(CursorShape shape) {
    if (cursor_ == shape) return;
    cursor_ = shape;
    display_.cursorChanged(*this);
}

void WaylandWindow::startMove(wl_seat* seat, std::uint32_t serial) {
    if (toplevel_) xdg_toplevel_move(toplevel_, seat, serial);
}

void WaylandWindow::decorate() {
    const bool ownBar = wantsOwnBar_ && connection_.subcompositor;
    if (ownBar && !titleBar_) {
        titleBar_ = std::make_unique<TitleBar>(connection_);
        titleBar_->show(surface_);
    } else if (!ownBar && titleBar_) {
        display_.titleBarHidden(*this);
        titleBar_.reset();
    }
    setGeometry();
    drawTitleBar();
    // The bar's place and the window's bounds take effect with the client area's commit.
    if (configured_) wl_surface_commit(surface_);
}

void WaylandWindow::drawTitleBar() {
    if (titleBar_) titleBar_->draw(title_, titleBarWidth(), display_.paintScale(), activated_);
}

void WaylandWindow::setGeometry() {
    const int bar = titleBar_ ? TitleBar::height : 0;
    const int width = titleBar_ ? titleBarWidth() : shownWidth_;
    xdg_surface_set_window_geometry(shellSurface_, 0, -bar, width, shownHeight_ + bar);
    // A window the user cannot resize says so, and tiling compositors float it.
    if (!resizable_) {
        xdg_toplevel_set_min_size(toplevel_, width, shownHeight_ + bar);
        xdg_toplevel_set_max_size(toplevel_, width, shownHeight_ + bar);
    }
}

int WaylandWindow::largestOutputScale() const {
    int largest = 0;
    for (wl_output* output : outputs_)
        if (const Output* known = connection_.find(output))
            largest = std::max(largest, known->scale);
    return largest;
}

void WaylandWindow::rescale() {
    drawn_ = nullptr; // painted at the old scale
    damage_ = {};
    drawTitleBar();
}

} // namespace platform::wayland
