// Bytes from a terminal become key, mouse and paste events here, and only here: the legacy
// xterm/VT encodings, the kitty keyboard protocol, SGR mouse reports (1006) and bracketed
// paste (2004). Reads may split a sequence anywhere; garbage and over-long sequences are
// dropped without harm. Text comes out in the ANSI code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal {

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool control = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class InputKind {
    Key,         // virtualKey, text, modifiers, action
    Mouse,       // mouseAction, button, column, row, modifiers
    Paste,       // text
    KittyAnswer, // the terminal answered the kitty keyboard protocol's query
};

enum class KeyAction { Press, Repeat, Release };
enum class MouseAction { Press, Release, Move };
enum class Button { Left, Middle, Right, None };

struct InputEvent {
    InputKind kind = InputKind::Key;
    int virtualKey = 0;
    std::string text; // Key: what the press types; Paste: what was pasted (ANSI code page)
    Modifiers modifiers;
    KeyAction action = KeyAction::Press;
    MouseAction mouseAction = MouseAction::Press;
    Button button = Button::None;
    int column = 0; // from 0
    int row = 0;
    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class InputDecoder {
public:
    // A sequence that has not ended after this many bytes is garbage.
    static constexpr std::size_t longestSequence = 64;
    // A paste keeps at most this many bytes; the rest is dropped.
    static constexpr std::size_t longestPaste = 1 << 20;

    // Decodes what it can; an unfinished sequence waits for the next read.
    void feed(std::string_view bytes, std::vector<InputEvent>& events);
    // An Escape byte waits with nothing after it: a lone Escape key, or a sequence's start.
    bool escapeWaits() const { return pending_ == "\x1b" && !inPaste_ && !inString_; }
    // No more came in time: the waiting Escape was the key.
    void finishEscape(std::vector<InputEvent>& events);

private:
    // Each decodes from the start of `input` and answers the bytes it used, 0 when the input
    // there is unfinished.
    std::size_t decodeOne(std::string_view input, std::vector<InputEvent>& events);
    std::size_t decodeEscape(std::string_view input, std::vector<InputEvent>& events);
    std::size_t decodeControlSequence(std::string_view input, std::vector<InputEvent>& events);
    std::size_t pasteText(std::string_view input, std::vector<InputEvent>& events);
    std::size_t skipString(std::string_view input);

    std::string pending_;
    bool inPaste_ = false;
    bool inString_ = false; // inside an OSC, DCS or APC string, which we never asked for
    std::string paste_;
};

} // namespace platform::terminal
