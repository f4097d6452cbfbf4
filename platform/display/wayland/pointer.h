// The seat's pointer over our windows: the window it is over (or the window whose title bar
// it is over), where, the buttons held, and the cursor it shows there. What it does becomes
// mouse events in event_table.cpp; a press on our title bar moves or closes its window.
#pragma once

#include "cursor.h"
#include "display/display.h"

#include <cstdint>

namespace platform::wayland {

class WaylandDisplay;
class WaylandWindow;

// The logical pixel a pointer at these surface coordinates is over. Surface coordinates are
// logical whatever the buffer's scale (a viewport maps ours onto the logical size), and
// fractional: the pixel is the one they fall in, left of and above the window too.
Point logicalPoint(wl_fixed_t x, wl_fixed_t y);

class Pointer {
public:
    explicit Pointer(WaylandDisplay& display);
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // The seat has a pointer, or no longer has one.
    void attach(wl_seat* seat, bool present);
    bool isDown(MouseButton button) const { return buttonsDown_ & bitOf(button); }
    // A window about to close, or whose title bar went: the pointer is over it no longer.
    void forget(const WaylandWindow& window);
    void forgetTitleBar(const WaylandWindow& window);
    // Shows the cursor of the window the pointer is over, if it is not the one shown already
    // (the window chose another, or the scale changed).
    void showCursor();
    bool isOver(const WaylandWindow& window) const { return &window == focus_; }

    // The listener of event_table.cpp, one handler for each event.
    static const wl_pointer_listener listener;
    void onEnter(wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                 wl_fixed_t y);
    void onLeave(wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
    void onMotion(wl_pointer* pointer, std::uint32_t time, wl_fixed_t x, wl_fixed_t y);
    void onButton(wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                  std::uint32_t button, std::uint32_t state);
    void onAxis(wl_pointer* pointer, std::uint32_t time, std::uint32_t axis, wl_fixed_t value);
    void onFrame(wl_pointer* pointer);
    void onAxisSource(wl_pointer* pointer, std::uint32_t source);
    void onAxisStop(wl_pointer* pointer, std::uint32_t time, std::uint32_t axis);
    void onAxisDiscrete(wl_pointer* pointer, std::uint32_t axis, std::int32_t discrete);

private:
    static std::uint32_t bitOf(MouseButton button) { return 1u << static_cast<int>(button); }

    WaylandDisplay& display_;
    wl_pointer* device_ = nullptr;
    WaylandWindow* focus_ = nullptr;         // the window whose client area it is over
    WaylandWindow* titleBarFocus_ = nullptr; // the window whose title bar it is over
    Point position_;
    std::uint32_t buttonsDown_ = 0; // bit per MouseButton
    Cursor cursor_;
};

} // namespace platform::wayland
