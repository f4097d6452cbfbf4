// The bar is painted with the controls' own drawing commands, so its title is in their font.
#include "title_bar.h"

#include "drawing/pixels/pixel_surface.h"
#include "text/utf8.h"

namespace platform::wayland {
namespace {

constexpr COLORREF activeBar = RGB(0x28, 0x55, 0x77);
constexpr COLORREF inactiveBar = RGB(0x59, 0x59, 0x59);
constexpr COLORREF titleColour = RGB(0xFF, 0xFF, 0xFF);
constexpr int titleIndent = 8;
constexpr int crossInset = 8; // from the close square's edges to its cross

} // namespace

TitleBarPart TitleBar::partAt(Point point, int width) {
    const bool inCloseSquare =
        point.x >= width - height && point.x < width && point.y >= 0 && point.y < height;
    return inCloseSquare ? TitleBarPart::Close : TitleBarPart::Move;
}

void TitleBar::show(wl_surface* parent) {
    if (surface_ || !connection_.subcompositor) return;
    surface_ = wl_compositor_create_surface(connection_.compositor);
    // The bar's surface names the window the parent's names, for the pointer that enters it.
    wl_surface_set_user_data(surface_, wl_surface_get_user_data(parent));
    subsurface_ = wl_subcompositor_get_subsurface(connection_.subcompositor, surface_, parent);
    wl_subsurface_set_position(subsurface_, 0, -height);
    // Its own commits show at once, without waiting for the client area's.
    wl_subsurface_set_desync(subsurface_);
    if (connection_.fractionalScaling())
        viewport_ = wp_viewporter_get_viewport(connection_.viewporter, surface_);
}

void TitleBar::hide() {
    if (!surface_) return;
    if (viewport_) wp_viewport_destroy(viewport_);
    wl_subsurface_destroy(subsurface_);
    wl_surface_destroy(surface_);
    viewport_ = nullptr;
    subsurface_ = nullptr;
    surface_ = nullptr;
}

void TitleBar::draw(const std::string& title, int width, DeviceScale scale, bool active) {
    if (!surface_) return;
    PixelSurface image(width, height, scale, measure_);
    const Rect whole{0, 0, width, height};
    {
        const auto painted = image.canvas({0, 0}, whole);
        Canvas& canvas = *painted;
        canvas.fillRect(whole, active ? activeBar : inactiveBar);
        const Rect titleArea{titleIndent, 0, width - height, height};
        const int top = (height - measure_.metrics().lineHeight) / 2;
        const std::u32string characters = utf8::decode(title);
        canvas.drawText({characters, {titleIndent, top}, titleArea}, titleColour);
        // The close button's cross, drawn as two thin bars of squares along its diagonals.
        const int left = width - height + crossInset;
        const int size = height - 2 * crossInset;
        for (int step = 0; step < size; ++step) {
            canvas.fillRect(
                {left + step, crossInset + step, left + step + 2, crossInset + step + 2},
                titleColour);
            canvas.fillRect({left + size - 1 - step, crossInset + step, left + size + 1 - step,
                             crossInset + step + 2},
                            titleColour);
        }
    }
    const PixelView pixels = image.pixels();
    if (Buffer* buffer = pool_.acquire(pixels.width, pixels.height)) {
        buffer->draw(pixels);
        wl_surface_attach(surface_, buffer->handle(), 0, 0);
        if (viewport_) {
            wl_surface_set_buffer_scale(surface_, 1);
            wp_viewport_set_destination(viewport_, width, height);
        } else {
            wl_surface_set_buffer_scale(surface_, scale.wholeAbove());
        }
        wl_surface_damage_buffer(surface_, 0, 0, pixels.width, pixels.height);
        buffer->hand();
        wl_surface_commit(surface_);
    }
}

} // namespace platform::wayland
