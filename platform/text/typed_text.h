// The characters a key press types, as the platform's TranslateMessage makes them, whichever
// display read the key: the core applies this one rule to every key it is handed, and to the
// key messages a program posts.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct TypingKeys {
    bool control = false;
    bool alt = false;
};

// keyboardText: UTF-8, what the keyboard's layout or input method gave for the press.
// Backspace, Tab, Enter, Escape and Space type their own character (with Ctrl: DEL, nothing,
// a line feed, Escape, a space). Ctrl alone types control characters only: a letter's control
// code, and those the keyboard gives (Ctrl+[ is Escape), but no printable one (Ctrl+1 types
// nothing). Ctrl with Alt is how some layouts reach their third level: it types the keyboard's
// printable characters. Otherwise the keyboard's control characters are dropped (X's DEL for
// the Delete key, say).
std::string typedText(int virtualKey, TypingKeys held, std::string_view keyboardText);

} // namespace platform
