// Free keycodes are the ones with no keysym at all; they are taken from the top down, where
// the server's default map leaves most of them. A keysym the layout already has stays where it
// is: on two keys, xdotool may pick either, with modifiers of its own.
#include "keyboard_layout.h"

namespace velmora::testing {

void addKeysToLayout(::Display* display, const std::vector<KeySym>& keysyms) {
    int first = 0, last = 0, perKeycode = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* mapping =
        XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKeycode);
    std::vector<KeySym> missing;
    for (const KeySym keysym : keysyms)
        if (XKeysymToKeycode(display, keysym) == 0) missing.push_back(keysym);
    std::size_t next = 0;
    for (int keycode = last; keycode >= first && next < missing.size(); --keycode) {
        if (mapping[(keycode - first) * perKeycode] != NoSymbol) continue;
        KeySym keysym = missing[next++];
        XChangeKeyboardMapping(display, keycode, 1, &keysym, 1);
    }
    XFree(mapping);
    XSync(display, False);
}

} // namespace velmora::testing
