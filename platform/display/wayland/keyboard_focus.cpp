// The seat's keyboard; see keyboard_focus.h. Its events are handled in event_table.cpp.
#include "keyboard_focus.h"

#include "wayland_backend.h"

#include <algorithm>

namespace platform::wayland {

KeyboardFocus::~KeyboardFocus() {
    if (device_) wl_keyboard_release(device_);
}

void KeyboardFocus::attach(wl_seat* seat, bool present) {
    if (present && !device_) {
        device_ = wl_seat_get_keyboard(seat);
        // The handlers get this object as their data; the destructor releases the device, so no
        // event arrives after the object is gone.
        wl_keyboard_add_listener(device_, &listener, this);
    } else if (!present && device_) {
        wl_keyboard_release(device_);
        device_ = nullptr;
        // A keyboard that is gone reports no releases, so its held keys, the repeat and any
        // compose under way are dropped here.
        forgetKeys();
    }
}

void KeyboardFocus::activated(WaylandWindow& window, bool active) {
    if (active) {
        focus_ = &window;
        return;
    }
    if (focus_ == &window) focus_ = nullptr;
    // Held keys are cleared on any deactivation, even of a window that was not the focus.
    forgetKeys();
}

void KeyboardFocus::forget(const WaylandWindow& window) {
    if (focus_ != &window) return;
    forgetKeys();
    focus_ = nullptr;
}

void KeyboardFocus::forgetKeys() {
    keysDown_.clear();
    repeat_.stop();
    keyboard_.resetCompose();
}

bool KeyboardFocus::isKeyDown(int virtualKey) const {
    return std::any_of(keysDown_.begin(), keysDown_.end(), [&](std::uint32_t keycode) {
        // A held key matches a query for either its plain or its sided virtual key.
        return keyboard_.virtualKeyOf(keycode) == virtualKey ||
               keyboard_.sidedVirtualKeyOf(keycode) == virtualKey;
    });
}

} // namespace platform::wayland
