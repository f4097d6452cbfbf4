// X keys as virtual keys. Keys are named by the keysym of their first level (the unshifted
// one), as the platform names a key by its position, not by what Shift makes of it; only
// keypad keys follow Num Lock, as they do on the platform.
#include "keyboard.h"

#include "display/keysym_keys.h"

namespace platform::x11 {

int virtualKeyOf(const XKeyEvent& event) {
    XKeyEvent copy = event;
    KeySym keysym = XLookupKeysym(&copy, 0);
    // A keypad key is a digit or a cursor key depending on Num Lock, which only the
    // state-aware lookup knows.
    if (IsKeypadKey(keysym)) XLookupString(&copy, nullptr, 0, &keysym, nullptr);
    return virtualKeyOfKeysym(keysym);
}

bool mayTypeText(const XKeyEvent& event) {
    XKeyEvent copy = event;
    const KeySym keysym = XLookupKeysym(&copy, 0);
    const bool terminalKey = (keysym >= XK_BackSpace && keysym <= XK_Escape) ||
                             keysym == XK_Delete || keysym == XK_ISO_Left_Tab;
    return !(terminalKey || IsCursorKey(keysym) || IsFunctionKey(keysym) ||
             IsMiscFunctionKey(keysym) || IsPFKey(keysym));
}

void KeyState::readMapping(::Display* display) {
    int firstKeycode = 0;
    int lastKeycode = 0;
    XDisplayKeycodes(display, &firstKeycode, &lastKeycode);
    int keysymsPerKeycode = 0;
    KeySym* keysyms = XGetKeyboardMapping(display, static_cast<KeyCode>(firstKeycode),
                                          lastKeycode - firstKeycode + 1, &keysymsPerKeycode);
    ofKeycode_ = {};
    mappingKnown_ = true;
    if (!keysyms) return;
    for (int keycode = firstKeycode; keycode <= lastKeycode; ++keycode) {
        KeySym keysym = keysyms[(keycode - firstKeycode) * keysymsPerKeycode];
        ofKeycode_[keycode].common = static_cast<std::uint8_t>(virtualKeyOfKeysym(keysym));
        ofKeycode_[keycode].sided = static_cast<std::uint8_t>(sidedVirtualKeyOfKeysym(keysym));
    }
    XFree(keysyms);
}

bool KeyState::isDown(::Display* display, int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF) return false;
    if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON) {
        Window rootWindow = 0;
        Window child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        XQueryPointer(display, DefaultRootWindow(display), &rootWindow, &child, &rootX, &rootY, &x,
                      &y, &buttons);
        const unsigned int mask = virtualKey == VK_LBUTTON   ? Button1Mask
                                  : virtualKey == VK_MBUTTON ? Button2Mask
                                                             : Button3Mask;
        return (buttons & mask) != 0;
    }
    if (!mappingKnown_) readMapping(display);
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    for (int keycode = 0; keycode < 256; ++keycode) {
        const bool down = (keymap[keycode / 8] >> (keycode % 8)) & 1;
        const VirtualKeys& keys = ofKeycode_[keycode];
        if (down && (keys.common == virtualKey || keys.sided == virtualKey)) return true;
    }
    return false;
}

} // namespace platform::x11
