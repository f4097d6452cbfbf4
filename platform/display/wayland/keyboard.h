// The compositor's keyboard through xkbcommon: its keymap, the modifiers it reports, and the
// compose table of the user's locale, so that a dead key and the next one type one character.
// Wayland names keys by evdev code; what a key means comes only from the keymap, which may
// change at any time (each virtual keyboard brings its own).
#pragma once

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::wayland {

struct KeyPress {
    int virtualKey = 0;
    std::string text; // UTF-8, as the keymap types it
    // The modifiers as the keymap's state has them, whatever keys are down: a keyboard (an
    // on-screen one, a virtual one) may set them without a key of their own.
    bool shift = false;
    bool control = false;
    bool alt = false;
};

class Keyboard {
public:
    Keyboard();
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Takes a keymap in xkb's text form, as the compositor sends it (NUL-terminated or not);
    // answers false, keeping the keymap it had, when the text is not one.
    bool useKeymap(std::string_view text);
    // Takes xkb's default keymap (its rules' default layout, or the one XKB_DEFAULT_LAYOUT
    // names): the keys of a compositor whose keymap was refused. Answers false where xkb
    // has no keymap data installed.
    bool useDefaultKeymap();
    bool hasKeymap() const { return keymap_ != nullptr; }
    void updateModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                         std::uint32_t group);

    // Keycodes are the compositor's evdev codes plus 8, as xkb numbers them.
    int virtualKeyOf(xkb_keycode_t keycode) const;
    // The left or right virtual key of a modifier (VK_LSHIFT, ...), or 0.
    int sidedVirtualKeyOf(xkb_keycode_t keycode) const;
    // A press: through the compose table, so that a dead key types nothing and the key after
    // it the composed character. A repeat does not go through it.
    KeyPress press(xkb_keycode_t keycode);
    KeyPress repeat(xkb_keycode_t keycode) const;
    bool repeats(xkb_keycode_t keycode) const;
    // Forgets a composition begun before the keyboard left.
    void resetCompose();

private:
    xkb_keysym_t firstLevelKeysym(xkb_keycode_t keycode) const;
    KeyPress typed(xkb_keycode_t keycode, std::string_view utf8) const;
    // Replaces the keymap in use with a parsed one; false (and the parsed one dropped) when
    // it has no state.
    bool take(xkb_keymap* parsed);

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    xkb_compose_table* composeTable_ = nullptr;
    xkb_compose_state* composeState_ = nullptr;
};

} // namespace platform::wayland
