// libFuzzer target for what the Wayland display reads from a compositor or a clipboard owner:
// any bytes as a keymap (NUL-terminated or not) are taken or refused, a refused one keeping
// the keymap before it; any keys and modifiers then give a virtual key of one byte and a few
// characters of text at most; and any bytes pasted become code page text no longer than they.
#include "display/wayland/clipboard.h"
#include "display/wayland/keyboard.h"
#include "fuzz_input.h"

#include <cstdlib>

namespace {

void checkKey(const platform::wayland::KeyPress& press) {
    if (press.virtualKey < 0 || press.virtualKey > 0xFF || press.text.size() > 64) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    if (input.choose(2) == 0) {
        const std::string pasted = input.text(4096);
        const bool cutShort = input.choose(2) == 1;
        if (platform::wayland::textOfPaste(pasted, cutShort).size() > pasted.size())
            std::abort();
        return 0;
    }
    platform::wayland::Keyboard keyboard;
    for (int keymaps = 0; keymaps < 2; ++keymaps) {
        const bool had = keyboard.hasKeymap();
        const bool taken = keyboard.useKeymap(input.text(8192));
        if (keyboard.hasKeymap() != (taken || had)) std::abort();
    }
    while (!input.empty()) {
        const xkb_keycode_t keycode = input.byte();
        switch (input.choose(3)) {
        case 0:
            keyboard.updateModifiers(input.number(), input.number(), input.number(),
                                     input.number());
            break;
        case 1: checkKey(keyboard.press(keycode)); break;
        default: checkKey(keyboard.repeat(keycode));
        }
        if (keyboard.sidedVirtualKeyOf(keycode) < 0) std::abort();
    }
    return 0;
}
