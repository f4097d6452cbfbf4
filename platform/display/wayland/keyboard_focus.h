// The seat's keyboard for our windows: the window the keys go to (the active one), the keys
// held, what they mean (Keyboard, the keymap) and their repeat, which is the client's job on
// Wayland. What it does becomes key events in event_table.cpp, with the text the input method
// commits.
#pragma once

#include "display/display.h"
#include "key_repeat.h"
#include "keyboard.h"

#include <wayland-client.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::wayland {

class WaylandDisplay;
class WaylandWindow;

class KeyboardFocus {
public:
    explicit KeyboardFocus(WaylandDisplay& display) : display_(display) {}
    ~KeyboardFocus();
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    // The seat has a keyboard, or no longer has one. A virtual keyboard (wtype, an on-screen
    // keyboard) comes and goes with its own keymap: the keyboard is released when the seat
    // has none left, and taken again when one comes.
    void attach(wl_seat* seat, bool present);
    // The window became the active one, and the keys go to it; or stopped being it.
    void activated(WaylandWindow& window, bool active);
    // A window about to close: keys go to it no longer.
    void forget(const WaylandWindow& window);
    bool isKeyDown(int virtualKey) const;
    // The repeat timer's file, to wait on while a key repeats; -1 when none does.
    int repeatTimer() const { return repeat_.descriptor(); }

    // The handlers of event_table.cpp: the keyboard's listener, one for each event; the keys
    // the repeat timer types; the text the input method commits.
    static const wl_keyboard_listener listener;
    void onKeymap(wl_keyboard* keyboard, std::uint32_t format, std::int32_t descriptor,
                  std::uint32_t size);
    void onEnter(wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface, wl_array* keys);
    void onLeave(wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
    void onKey(wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time, std::uint32_t key,
               std::uint32_t state);
    void onModifiers(wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t depressed,
                     std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    void onRepeatInfo(wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay);
    void onRepeatTimer();
    void onCommittedText(std::string text);

private:
    void queueKey(const KeyPress& press, EventKind kind, bool repeat);
    void forgetKeys();

    WaylandDisplay& display_;
    wl_keyboard* device_ = nullptr;
    Keyboard keyboard_;
    KeyRepeat repeat_;
    std::vector<std::uint32_t> keysDown_; // xkb keycodes held while we have the keyboard
    WaylandWindow* focus_ = nullptr;      // the window the keys go to
};

} // namespace platform::wayland
