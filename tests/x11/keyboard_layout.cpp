// Free keycodes are the ones with no keysym at all; they are taken from the top down, where
// the server's default map leaves most of them.
#include "keyboard_layout.h"

namespace velmora::testing {

void addKeysToLayout(::Display* display, const std::vector<KeySym>& keysyms) {
    int first = 0, last = 0, perKeycode = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* mapping =
        XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKeycode);
    std::size_t next = 0;
    for (int keycode = last; keycode >= first && next < keysyms.size(); --keycode) {
        if (mapping[(keycode - first) * perKeycode] != NoSymbol) continue;
        KeySym keysym = keysyms[next++];
        XChangeKeyboardMapping(display, keycode, 1, &keysym, 1);
    }
    XFree(mapping);
    XSync(display, False);
}

} // namespace velmora::testing
