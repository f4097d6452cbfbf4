// Keys are named by the keysym of their first level (the unshifted one), as the platform names
// a key by its position, not by what Shift makes of it; only keypad keys follow Num Lock.
#include "keyboard.h"

#include "display/keysym_keys.h"

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <windows.h>

namespace platform::wayland {
namespace {

// The locale whose compose table applies, as libX11 chooses it.
const char* composeLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "C";
}

bool isKeypadKeysym(xkb_keysym_t keysym) {
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

std::string utf8OfKeysym(xkb_keysym_t keysym) {
    char buffer[16] = {};
    const int length = xkb_keysym_to_utf8(keysym, buffer, sizeof buffer);
    return length > 1 ? std::string(buffer, static_cast<std::size_t>(length - 1)) : std::string();
}

// What xkbcommon says of a keymap it refuses is for its developers: a compositor's bad
// keymap is refused quietly, and the program goes on with another.
void ignoreLibraryMessage(xkb_context*, xkb_log_level, const char*, va_list) {}

} // namespace

Keyboard::Keyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    if (!context_) return;
    xkb_context_set_log_fn(context_, ignoreLibraryMessage);
    composeTable_ =
        xkb_compose_table_new_from_locale(context_, composeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    // The C locale has no compose file of its own; the UTF-8 one is what a user of it expects.
    if (!composeTable_)
        composeTable_ = xkb_compose_table_new_from_locale(context_, "en_US.UTF-8",
                                                          XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (composeTable_)
        composeState_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
}

Keyboard::~Keyboard() {
    xkb_compose_state_unref(composeState_);
    xkb_compose_table_unref(composeTable_);
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

bool Keyboard::useKeymap(std::string_view text) {
    if (!context_) return false;
    // The compositor's size counts the terminating NUL; a keymap has no other NUL in it.
    text = text.substr(0, text.find('\0'));
    if (text.empty()) return false;
    return take(xkb_keymap_new_from_buffer(context_, text.data(), text.size(),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

bool Keyboard::useDefaultKeymap() {
    return context_ &&
           take(xkb_keymap_new_from_names(context_, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

bool Keyboard::take(xkb_keymap* parsed) {
    if (!parsed) return false;
    xkb_state* fresh = xkb_state_new(parsed);
    if (!fresh) {
        xkb_keymap_unref(parsed);
        return false;
    }
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    keymap_ = parsed;
    state_ = fresh;
    resetCompose();
    return true;
}

void Keyboard::updateModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                               std::uint32_t group) {
    if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

xkb_keysym_t Keyboard::firstLevelKeysym(xkb_keycode_t keycode) const {
    if (!state_) return XKB_KEY_NoSymbol;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    const xkb_keysym_t* keysyms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(
        keymap_, keycode, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &keysyms);
    const xkb_keysym_t first = count > 0 ? keysyms[0] : XKB_KEY_NoSymbol;
    // A keypad key is a digit or a cursor key depending on Num Lock, which only the state knows.
    return isKeypadKeysym(first) ? xkb_state_key_get_one_sym(state_, keycode) : first;
}

int Keyboard::virtualKeyOf(xkb_keycode_t keycode) const {
    return virtualKeyOfKeysym(firstLevelKeysym(keycode));
}

int Keyboard::sidedVirtualKeyOf(xkb_keycode_t keycode) const {
    return sidedVirtualKeyOfKeysym(firstLevelKeysym(keycode));
}

KeyPress Keyboard::typed(xkb_keycode_t keycode, std::string_view utf8) const {
    KeyPress press;
    press.virtualKey = virtualKeyOf(keycode);
    if (!state_) return press;
    const auto active = [this](const char* modifier) {
        return xkb_state_mod_name_is_active(state_, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    press.shift = active(XKB_MOD_NAME_SHIFT);
    press.control = active(XKB_MOD_NAME_CTRL);
    press.alt = active(XKB_MOD_NAME_ALT) || press.virtualKey == VK_MENU;
    press.text = utf8;
    return press;
}

KeyPress Keyboard::repeat(xkb_keycode_t keycode) const {
    if (!state_) return {};
    char buffer[64] = {};
    xkb_state_key_get_utf8(state_, keycode, buffer, sizeof buffer);
    return typed(keycode, buffer);
}

KeyPress Keyboard::press(xkb_keycode_t keycode) {
    if (!state_ || !composeState_) return repeat(keycode);
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state_, keycode);
    xkb_compose_state_feed(composeState_, keysym);
    switch (xkb_compose_state_get_status(composeState_)) {
    case XKB_COMPOSE_COMPOSING: return typed(keycode, "");
    case XKB_COMPOSE_CANCELLED: // the sequence ends here and this key types nothing
        xkb_compose_state_reset(composeState_);
        return typed(keycode, "");
    case XKB_COMPOSE_COMPOSED: {
        char buffer[64] = {};
        xkb_compose_state_get_utf8(composeState_, buffer, sizeof buffer);
        const xkb_keysym_t composed = xkb_compose_state_get_one_sym(composeState_);
        xkb_compose_state_reset(composeState_);
        return typed(keycode, *buffer ? std::string(buffer) : utf8OfKeysym(composed));
    }
    case XKB_COMPOSE_NOTHING: break;
    }
    return repeat(keycode);
}

bool Keyboard::repeats(xkb_keycode_t keycode) const {
    return keymap_ && xkb_keymap_key_repeats(keymap_, keycode);
}

void Keyboard::resetCompose() {
    if (composeState_) xkb_compose_state_reset(composeState_);
}

} // namespace platform::wayland
