// The pointer's image; see cursor.h.
#include "cursor.h"

#include <algorithm>
#include <cstdlib>

namespace platform::wayland {

Cursor::~Cursor() {
    // The surface is created only after a theme first loads, so either may still be null here.
    if (surface_) wl_surface_destroy(surface_);
    if (theme_) wl_cursor_theme_destroy(theme_);
}

// Forgetting the shown shape makes the next show set the cursor again with this serial, even when
// the shape is unchanged.
void Cursor::entered(std::uint32_t serial) {
    enterSerial_ = serial;
    shown_.reset();
}

void Cursor::show(wl_pointer* pointer, CursorShape shape, int scale) {
    if (shown_ == shape && themeScale_ == scale) return;
    // A theme is loaded for one scale. At a new scale it is reloaded at pixels times scale, so
    // XCURSOR_SIZE 24 at scale 2 loads 48-pixel images.
    if (theme_ && themeScale_ != scale) {
        wl_cursor_theme_destroy(theme_);
        theme_ = nullptr;
    }
    if (!theme_) {
        const char* size = std::getenv("XCURSOR_SIZE");
        // An unset, non-numeric or non-positive XCURSOR_SIZE gives 24; anything above 256 is
        // capped at 256.
        const int pixels = size && std::atoi(size) > 0 ? std::min(std::atoi(size), 256) : 24;
        theme_ =
            wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels * scale, connection_.shm);
        // With no theme nothing is shown and shown_ stays unset, so the next show tries to load
        // again.
        if (!theme_) return;
        themeScale_ = scale;
        if (!surface_) surface_ = wl_compositor_create_surface(connection_.compositor);
    }
    // Themes name their shapes after X's cursor font, newer ones after CSS too.
    const bool textBeam = shape == CursorShape::TextBeam;
    wl_cursor* cursor = wl_cursor_theme_get_cursor(theme_, textBeam ? "xterm" : "left_ptr");
    if (!cursor) cursor = wl_cursor_theme_get_cursor(theme_, textBeam ? "text" : "default");
    if (!cursor || cursor->image_count == 0) return;
    wl_cursor_image* image = cursor->images[0];
    // A theme without images of that size gives the nearest, which may not divide evenly.
    const int bufferScale = image->width % scale == 0 && image->height % scale == 0 ? scale : 1;
    wl_surface_attach(surface_, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_set_buffer_scale(surface_, bufferScale);
    wl_surface_damage_buffer(surface_, 0, 0, static_cast<std::int32_t>(image->width),
                             static_cast<std::int32_t>(image->height));
    wl_surface_commit(surface_);
    shown_ = shape;
    // The hotspot is in surface coordinates, hence divided by the buffer scale: a 48-pixel image's
    // hotspot at 10 becomes 5 at scale 2.
    wl_pointer_set_cursor(pointer, enterSerial_, surface_,
                          static_cast<std::int32_t>(image->hotspot_x) / bufferScale,
                          static_cast<std::int32_t>(image->hotspot_y) / bufferScale);
}

} // namespace platform::wayland
