// The pointer's image over our windows: the desktop's cursor theme (XCURSOR_THEME,
// XCURSOR_SIZE) at the monitors' scale, so the pointer keeps its size and sharpness. The theme
// is loaded when the pointer first comes, not at start-up: a program used only from the
// keyboard never reads it.
#pragma once

#include "connection.h"
#include "display/display.h"

#include <wayland-cursor.h>

#include <cstdint>
#include <optional>

namespace platform::wayland {

class Cursor {
public:
    explicit Cursor(Connection& connection) : connection_(connection) {}
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The pointer entered one of our surfaces: the compositor shows its own cursor until we
    // set ours, in answer to this enter.
    void entered(std::uint32_t serial);
    // Shows the shape, its images drawn at `scale`, unless it is what shows already.
    void show(wl_pointer* pointer, CursorShape shape, int scale);

private:
    Connection& connection_;
    wl_cursor_theme* theme_ = nullptr;
    wl_surface* surface_ = nullptr;
    int themeScale_ = 0;
    std::uint32_t enterSerial_ = 0; // set_cursor names the enter it answers
    std::optional<CursorShape> shown_;
};

} // namespace platform::wayland
