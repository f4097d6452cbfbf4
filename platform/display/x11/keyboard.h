// X keys as the platform's virtual keys: which virtual key a key event stands for, whether it
// may type text, and the physical state of a virtual key read from the server's keymap,
// whichever window has the focus.
#pragma once

#include "xlib.h"

#include <array>
#include <cstdint>

namespace platform::x11 {

// 0 for a key the platform has no virtual key for; it may still type text.
int virtualKeyOf(const XKeyEvent& event);

// Whether a key may type text or begin a composition, which only the input method can tell.
// The function keys (Escape, Tab, Return, Backspace, Delete, the cursor keys, F1-F35 and the
// like) never do: they type what they type whether an input method is open or not.
bool mayTypeText(const XKeyEvent& event);

class KeyState {
public:
    // The mapping is read when first needed, and again after the server announced a new one.
    void forgetMapping() { mappingKnown_ = false; }
    bool isDown(::Display* display, int virtualKey);

private:
    void readMapping(::Display* display);

    struct VirtualKeys {
        std::uint8_t common = 0; // VK_SHIFT for either Shift key
        std::uint8_t sided = 0;  // VK_LSHIFT or VK_RSHIFT
    };
    std::array<VirtualKeys, 256> ofKeycode_{};
    bool mappingKnown_ = false;
};

} // namespace platform::x11
