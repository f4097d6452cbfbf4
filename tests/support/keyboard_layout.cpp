// Free keycodes are the ones with no keysym at all; they are taken from the bottom up, as
// tests/support/velmora_testing.py does: Wine types nothing from Xvfb's highest free keycode
// (248), and does from its lowest. A keysym the layout already has stays where it is: on two
// keys, xdotool may pick either, with modifiers of its own.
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
    for (int keycode = first; keycode <= last && next < missing.size(); ++keycode) {
        if (mapping[(keycode - first) * perKeycode] != NoSymbol) continue;
        KeySym keysym = missing[next++];
        XChangeKeyboardMapping(display, keycode, 1, &keysym, 1);
    }
    XFree(mapping);
    XSync(display, False);
}

} // namespace velmora::testing
