// The key state. The physical key state (GetAsyncKeyState) comes from the display alone,
// which knows best whether a key is down. The thread's key state (GetKeyState) follows the keys
// of its own input and SetKeyboardState.
#include "key_state.h"

#include "layer_state.h"

#include <cstring>

namespace platform {
namespace {

constexpr BYTE downBit = 0x80;
constexpr BYTE toggledBit = 0x01;

KeyboardState& keyboard() {
    return layer().keyboard;
}

void setKey(int virtualKey, bool down) {
    BYTE& key = keyboard().threadKeys[static_cast<std::size_t>(virtualKey)];
    // Each press flips the toggle, as Caps Lock's light shows it.
    if (down && !(key & downBit)) key ^= toggledBit;
    key = down ? (key | downBit) : (key & ~downBit);
}

void recordKeyTransition(int virtualKey, bool down) {
    setKey(virtualKey, down);
    // A sided modifier is also the modifier itself.
    switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT: setKey(VK_SHIFT, down); break;
    case VK_LCONTROL:
    case VK_RCONTROL: setKey(VK_CONTROL, down); break;
    case VK_LMENU:
    case VK_RMENU: setKey(VK_MENU, down); break;
    default: break;
    }
}

} // namespace

void recordRetrievedKey(const MSG& message, ModifierKeys modifiers) {
    bool down = false;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: down = true; break;
    case WM_KEYUP:
    case WM_SYSKEYUP: down = false; break;
    default: return;
    }
    setKey(VK_SHIFT, modifiers.shift);
    setKey(VK_CONTROL, modifiers.control);
    setKey(VK_MENU, modifiers.alt);
    if (message.wParam > 0 && message.wParam <= 0xFF)
        recordKeyTransition(static_cast<int>(message.wParam), down);
}

} // namespace platform

using namespace platform;

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFE) return 0;
    // Physical state, polled globally: a key held while another program has the focus counts,
    // and a key already released does not, even when its key-down message is the latest.
    return display().isKeyDown(virtualKey) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT WINAPI GetKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF) return 0;
    const BYTE key = keyboard().threadKeys[static_cast<std::size_t>(virtualKey)];
    return static_cast<SHORT>(((key & downBit) ? 0x8000 : 0) | (key & toggledBit));
}

BOOL WINAPI GetKeyboardState(PBYTE keyState) {
    if (!keyState) return FALSE;
    const auto& threadKeys = keyboard().threadKeys;
    std::memcpy(keyState, threadKeys.data(), threadKeys.size());
    return TRUE;
}

BOOL WINAPI SetKeyboardState(PBYTE keyState) {
    if (!keyState) return FALSE;
    auto& threadKeys = keyboard().threadKeys;
    std::memcpy(threadKeys.data(), keyState, threadKeys.size());
    return TRUE;
}
