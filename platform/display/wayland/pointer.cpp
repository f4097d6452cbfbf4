// The seat's pointer; see pointer.h. Its events are handled in event_table.cpp.
#include "pointer.h"

#include "wayland_backend.h"

#include <cmath>

namespace platform::wayland {

// floor rather than truncation keeps points left of or above the window negative: -0.5 gives -1,
// not 0.
Point logicalPoint(wl_fixed_t x, wl_fixed_t y) {
    return {static_cast<int>(std::floor(wl_fixed_to_double(x))),
            static_cast<int>(std::floor(wl_fixed_to_double(y)))};
}

Pointer::Pointer(WaylandDisplay& display) : display_(display), cursor_(display.connection()) {}

Pointer::~Pointer() {
    if (device_) wl_pointer_release(device_);
}

void Pointer::attach(wl_seat* seat, bool present) {
    if (present && !device_) {
        device_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(device_, &listener, this);
    } else if (!present && device_) {
        wl_pointer_release(device_);
        device_ = nullptr;
        // A pointer that is gone sends no leave or release events, so the focus and held buttons
        // are cleared here.
        focus_ = nullptr;
        buttonsDown_ = 0;
    }
}

void Pointer::forget(const WaylandWindow& window) {
    if (focus_ == &window) focus_ = nullptr;
}

void Pointer::forgetTitleBar(const WaylandWindow& window) {
    if (titleBarFocus_ == &window) titleBarFocus_ = nullptr;
}

void Pointer::showCursor() {
    // Shows nothing when the pointer is over none of our windows or the seat has no pointer.
    if ((!focus_ && !titleBarFocus_) || !device_) return;
    // Over a title bar only, the arrow is shown; the scale is passed so the cursor matches the
    // display.
    cursor_.show(device_, focus_ ? focus_->cursor() : CursorShape::Arrow, display_.scale());
}

} // namespace platform::wayland
