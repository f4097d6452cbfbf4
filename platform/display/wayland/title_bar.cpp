// The bar is painted with the controls' own drawing commands, so its title is in their font.
#include "title_bar.h"

#include "drawing/pixel_surface.h"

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
    if (surface || !connection.subcompositor) return;
    surface = wl_compositor_create_surface(connection.compositor);
    subsurface = wl_subcompositor_get_subsurface(connection.subcompositor, surface, parent);
    wl_subsurface_set_position(subsurface, 0, -height);
    // Its own commits show at once, without waiting for the client area's.
    wl_subsurface_set_desync(subsurface);
}

void TitleBar::hide() {
    if (!surface) return;
    wl_subsurface_destroy(subsurface);
    wl_surface_destroy(surface);
    subsurface = nullptr;
    surface = nullptr;
}

void TitleBar::draw(const std::string& title, int width, int scale, bool active) {
    if (!surface) return;
    PixelSurface image(width, height, scale, measure);
    const Rect whole{0, 0, width, height};
    {
        const auto painted = image.canvas({0, 0}, whole);
        Canvas& canvas = *painted;
        canvas.fillRect(whole, active ? activeBar : inactiveBar);
        const Rect titleArea{titleIndent, 0, width - height, height};
        const int top = (height - measure.metrics().lineHeight) / 2;
        canvas.drawText({title, {titleIndent, top}, titleArea}, titleColour);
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
    if (Buffer* buffer = pool.acquire(pixels.width, pixels.height)) {
        buffer->draw(pixels);
        wl_surface_attach(surface, buffer->handle(), 0, 0);
        wl_surface_set_buffer_scale(surface, scale);
        wl_surface_damage_buffer(surface, 0, 0, pixels.width, pixels.height);
        buffer->hand();
        wl_surface_commit(surface);
    }
}

} // namespace platform::wayland
