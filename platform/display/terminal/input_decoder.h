// Bytes from a terminal become key, mouse and paste events here, and only here: the legacy
// xterm/VT encodings, the kitty keyboard protocol, SGR mouse reports (1006) and bracketed
// paste (2004). Reads may split a sequence anywhere; garbage and over-long sequences are
// dropped without harm. Nothing unfinished holds the input for ever: whoever feeds the
// decoder gives up on what waits after a while (finishWaiting). Text comes out as UTF-8.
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
    KittyAnswer, // the terminal answered the kitty keyboard protocol's query: kittyFlags
};

enum class KeyAction { Press, Repeat, Release };
enum class MouseAction { Press, Release, Move };
enum class Button { Left, Middle, Right, None };

struct InputEvent {
    InputKind kind = InputKind::Key;
    int virtualKey = 0;
    std::string text; // Key: what the press types; Paste: what was pasted (UTF-8)
    Modifiers modifiers;
    KeyAction action = KeyAction::Press;
    MouseAction mouseAction = MouseAction::Press;
    Button button = Button::None;
    int column = 0; // from 0
    int row = 0;
    int kittyFlags = 0; // the keyboard flags in force, as the terminal answered
    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// What the decoder holds back for the next read.
enum class Waiting {
    Nothing,
    Escape,     // an Escape byte and nothing after it: the Escape key, or a sequence's start
    Unfinished, // a sequence, an OSC, DCS or APC string, or a paste that has not ended
};

class InputDecoder {
public:
    // A sequence that has not ended after this many bytes is garbage.
    static constexpr std::size_t longestSequence = 64;
    // A paste keeps at most this many bytes; the rest is dropped.
    static constexpr std::size_t longestPaste = 1 << 20;
    // An OSC, DCS or APC string (which we never ask for) ends after this many bytes, and
    // what follows is input again.
    static constexpr std::size_t longestString = 4096;

    // Decodes what it can; an unfinished sequence waits for the next read.
    void feed(std::string_view bytes, std::vector<InputEvent>& events);
    Waiting waiting() const;
    // Nothing more came in time: a waiting Escape is the key (also inside a string, which
    // it ends), a paste is pasted with what came of it, and an unfinished sequence or string
    // is dropped.
    void finishWaiting(std::vector<InputEvent>& events);

private:
    // Each decodes from the start of `input` and answers the bytes it used, 0 when the input
    // there is unfinished.
    std::size_t decodeOne(std::string_view input, std::vector<InputEvent>& events);
    std::size_t decodeEscape(std::string_view input, std::vector<InputEvent>& events);
    std::size_t decodeControlSequence(std::string_view input, std::vector<InputEvent>& events);
    std::size_t pasteText(std::string_view input, std::vector<InputEvent>& events);
    void endPaste(std::vector<InputEvent>& events);
    std::size_t skipString(std::string_view input);

    std::string pending_;
    bool inPaste_ = false;
    bool inString_ = false; // inside an OSC, DCS or APC string, which we never asked for
    std::size_t stringLength_ = 0;
    std::string paste_;
};

} // namespace platform::terminal
