// The terminal input decoder as a table: byte sequences in, key, mouse and paste events out.
// Each row is fed whole and again one byte per read, which must decode the same.
#include "display/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace platform::terminal {

// Readable failures: the event's kind and fields.
void PrintTo(const InputEvent& event, std::ostream* out) {
    *out << "{kind " << static_cast<int>(event.kind) << " key " << event.virtualKey << " text \""
         << testing::PrintToString(event.text) << "\" shift " << event.modifiers.shift << " alt "
         << event.modifiers.alt << " control " << event.modifiers.control << " action "
         << static_cast<int>(event.action) << " mouse " << static_cast<int>(event.mouseAction)
         << " button " << static_cast<int>(event.button) << " at " << event.column << ","
         << event.row << "}";
}

namespace {

constexpr int packet = 0xE7;

InputEvent key(int virtualKey, std::string text = {}, Modifiers modifiers = {},
               KeyAction action = KeyAction::Press) {
    InputEvent event;
    event.virtualKey = virtualKey;
    event.text = std::move(text);
    event.modifiers = modifiers;
    event.action = action;
    return event;
}

InputEvent mouse(MouseAction action, Button button, int column, int row, Modifiers modifiers = {}) {
    InputEvent event;
    event.kind = InputKind::Mouse;
    event.mouseAction = action;
    event.button = button;
    event.column = column;
    event.row = row;
    event.modifiers = modifiers;
    return event;
}

InputEvent paste(std::string text) {
    InputEvent event;
    event.kind = InputKind::Paste;
    event.text = std::move(text);
    return event;
}

InputEvent kittyAnswer(int flags) {
    InputEvent event;
    event.kind = InputKind::KittyAnswer;
    event.kittyFlags = flags;
    return event;
}

constexpr Modifiers shift{.shift = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers control{.control = true};

struct Row {
    const char* what;
    std::string bytes;
    std::vector<InputEvent> events;
};

const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        // plain keys
        {"letter", "a", {key('A', "a")}},
        {"capital", "Z", {key('Z', "Z", shift)}},
        {"digit", "7", {key('7', "7")}},
        {"space", " ", {key(VK_SPACE, " ")}},
        {"punctuation", "!", {key(packet, "!")}},
        {"UTF-8", "\xC3\xAB", {key(packet, "\xC3\xAB")}},
        {"euro sign", "\xE2\x82\xAC", {key(packet, "\xE2\x82\xAC")}},
        {"Greek", "\xCE\xB1", {key(packet, "\xCE\xB1")}},
        {"Enter", "\r", {key(VK_RETURN, "\r")}},
        {"Tab", "\t", {key(VK_TAB, "\t")}},
        {"Backspace as DEL", "\x7F", {key(VK_BACK, "\b")}},
        {"Backspace as BS", "\x08", {key(VK_BACK, "\b")}},
        {"Ctrl+A", "\x01", {key('A', "\x01", control)}},
        {"Ctrl+V", "\x16", {key('V', "\x16", control)}},
        {"Ctrl+Space", std::string(1, '\0'), {key(VK_SPACE, "", control)}},
        {"Alt+x", "\x1bx", {key('X', "x", alt)}},
        {"Alt+Escape", "\x1b\x1b", {key(VK_ESCAPE, "\x1b")}},
        {"typed burst",
         "Zo\xC3\xAB\t",
         {key('Z', "Z", shift), key('O', "o"), key(packet, "\xC3\xAB"), key(VK_TAB, "\t")}},
        // legacy cursor and editing keys, with modifiers
        {"Up", "\x1b[A", {key(VK_UP)}},
        {"Left in application mode", "\x1bOD", {key(VK_LEFT)}},
        {"Shift+Right", "\x1b[1;2C", {key(VK_RIGHT, "", shift)}},
        {"Ctrl+Shift+Left", "\x1b[1;6D", {key(VK_LEFT, "", {.shift = true, .control = true})}},
        {"Home", "\x1b[H", {key(VK_HOME)}},
        {"End as 4~", "\x1b[4~", {key(VK_END)}},
        {"Delete", "\x1b[3~", {key(VK_DELETE)}},
        {"Shift+Delete", "\x1b[3;2~", {key(VK_DELETE, "", shift)}},
        {"Page Down", "\x1b[6~", {key(VK_NEXT)}},
        {"F1 by SS3", "\x1bOP", {key(VK_F1)}},
        {"F4 by SS3", "\x1bOS", {key(VK_F4)}},
        {"F10", "\x1b[21~", {key(VK_F10)}},
        {"Shift+Tab", "\x1b[Z", {key(VK_TAB, "\t", shift)}},
        // kitty keyboard protocol
        {"kitty answer", "\x1b[?31u", {kittyAnswer(31)}},
        {"kitty answer, no flags in force", "\x1b[?0u", {kittyAnswer(0)}},
        {"device attributes", "\x1b[?62;22c", {}},
        {"kitty Escape", "\x1b[27u", {key(VK_ESCAPE, "\x1b")}},
        {"kitty Escape released", "\x1b[27;1:3u", {key(VK_ESCAPE, "", {}, KeyAction::Release)}},
        {"kitty letter with text", "\x1b[97;;97u", {key('A', "a")}},
        {"kitty shifted letter", "\x1b[97:65;2;65u", {key('A', "A", shift)}},
        {"kitty layout text", "\x1b[101;;235u", {key('E', "\xC3\xAB")}},
        {"kitty Ctrl+C: the key, for the core to type", "\x1b[99;5u", {key('C', "", control)}},
        {"kitty repeat", "\x1b[97;1:2;97u", {key('A', "a", {}, KeyAction::Repeat)}},
        {"kitty release", "\x1b[97;1:3u", {key('A', "", {}, KeyAction::Release)}},
        {"kitty Enter", "\x1b[13u", {key(VK_RETURN, "\r")}},
        {"kitty left shift", "\x1b[57441;2u", {key(VK_SHIFT, "", shift)}},
        {"kitty right control released",
         "\x1b[57448;5:3u",
         {key(VK_CONTROL, "", control, KeyAction::Release)}},
        {"kitty Up released", "\x1b[1;1:3A", {key(VK_UP, "", {}, KeyAction::Release)}},
        {"kitty Delete repeated", "\x1b[3;1:2~", {key(VK_DELETE, "", {}, KeyAction::Repeat)}},
        {"kitty Caps Lock: no key of ours", "\x1b[57358u", {}},
        // SGR mouse
        {"left press", "\x1b[<0;34;3M", {mouse(MouseAction::Press, Button::Left, 33, 2)}},
        {"left release", "\x1b[<0;34;3m", {mouse(MouseAction::Release, Button::Left, 33, 2)}},
        {"right press", "\x1b[<2;1;1M", {mouse(MouseAction::Press, Button::Right, 0, 0)}},
        {"drag", "\x1b[<32;10;4M", {mouse(MouseAction::Move, Button::Left, 9, 3)}},
        {"motion, no button", "\x1b[<35;80;24M", {mouse(MouseAction::Move, Button::None, 79, 23)}},
        {"shift click", "\x1b[<4;5;6M", {mouse(MouseAction::Press, Button::Left, 4, 5, shift)}},
        {"wheel: not ours", "\x1b[<64;5;6M", {}},
        {"position 0: impossible", "\x1b[<0;0;6M", {}},
        {"too few fields", "\x1b[<0;6M", {}},
        // bracketed paste
        {"paste", "\x1b[200~Ro\xC3\xA9o\x1b[201~", {paste("Ro\xC3\xA9o")}},
        {"paste keeps control bytes", "\x1b[200~a\tb\r\nc\x1b[201~", {paste("a\tb\r\nc")}},
        {"paste holding an escape", "\x1b[200~\x1b[A\x1b[201~x", {paste("\x1b[A"), key('X', "x")}},
        {"empty paste", "\x1b[200~\x1b[201~", {paste("")}},
        // garbage
        {"unknown sequence", "\x1b[99x", {}},
        {"unknown private sequence", "\x1b[>1;2m", {}},
        {"broken sequence, then a key", "\x1b[1\x01", {key('A', "\x01", control)}},
        {"stray paste end", "\x1b[201~", {}},
        {"OSC answer skipped", "\x1b]52;c;QQ==\x07q", {key('Q', "q")}},
        {"DCS skipped to ST", "\x1bP1$r0m\x1b\\q", {key('Q', "q")}},
        {"over-long OSC ends at its size",
         "\x1b]" + std::string(InputDecoder::longestString + 1, 'x') + "q",
         {key('Q', "q")}},
        {"lone continuation byte", "\x80q", {key('Q', "q")}},
        {"invalid lead byte", "\xFFq", {key('Q', "q")}},
        {"overlong UTF-8", "\xC0\xAFq", {key('Q', "q")}},
        {"huge numbers saturate", "\x1b[99999999999999;2A", {key(VK_UP, "", shift)}},
        {"over-long sequence dropped", "\x1b[" + std::string(100, '1') + "Aq", {key('Q', "q")}},
    };
    return rows;
}

std::vector<InputEvent> decodeWhole(const std::string& bytes) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed(bytes, events);
    return events;
}

std::vector<InputEvent> decodeByteByByte(const std::string& bytes) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    for (const char byte : bytes)
        decoder.feed(std::string_view(&byte, 1), events);
    return events;
}

TEST(InputDecoder, DecodesEachRowOfTheTable) {
    for (const Row& row : table()) {
        EXPECT_EQ(decodeWhole(row.bytes), row.events) << row.what;
        // (An over-long sequence read in pieces is cut where it grew too long, so the rest
        // decodes as keys; that row is for whole reads.)
        if (row.bytes.size() < InputDecoder::longestSequence) {
            EXPECT_EQ(decodeByteByByte(row.bytes), row.events) << row.what << ", byte by byte";
        }
    }
}

// What the decoder holds back when the input stops, and what it gives when the wait for the
// rest is over: nothing that does not end keeps the next keys.
struct WaitRow {
    const char* what;
    std::string bytes;
    Waiting waiting;
    std::vector<InputEvent> givenUp; // every event, once nothing waits any more
};

const std::vector<WaitRow>& waitTable() {
    static const std::vector<WaitRow> rows = {
        {"nothing", "a", Waiting::Nothing, {key('A', "a")}},
        {"lone Escape", "\x1b", Waiting::Escape, {key(VK_ESCAPE, "\x1b")}},
        {"unfinished sequence: dropped", "\x1b[1;5", Waiting::Unfinished, {}},
        {"unterminated paste: pasted", "\x1b[200~abc", Waiting::Unfinished, {paste("abc")}},
        {"unterminated paste, then Escape",
         "\x1b[200~abc\x1b",
         Waiting::Unfinished,
         {paste("abc"), key(VK_ESCAPE, "\x1b")}},
        {"unterminated paste, then Ctrl+C",
         "\x1b[200~ab\x03",
         Waiting::Unfinished,
         {paste("ab\x03")}},
        {"unterminated OSC: dropped", "\x1b]0;title", Waiting::Unfinished, {}},
        {"unterminated OSC, then Escape",
         "\x1b]0;title\x1b",
         Waiting::Escape,
         {key(VK_ESCAPE, "\x1b")}},
        {"unterminated DCS, then Escape",
         "\x1bP1$r0m\x1b",
         Waiting::Escape,
         {key(VK_ESCAPE, "\x1b")}},
        {"unterminated APC: dropped", "\x1b_Gi=1;", Waiting::Unfinished, {}},
    };
    return rows;
}

TEST(InputDecoder, GivesUpOnWhatWaitsAsEachRowOfTheWaitTableSays) {
    for (const WaitRow& row : waitTable()) {
        InputDecoder decoder;
        std::vector<InputEvent> events;
        decoder.feed(row.bytes, events);
        EXPECT_EQ(decoder.waiting(), row.waiting) << row.what;
        // A paste given up hands back what it held back as an end marker's start, which may
        // wait once more (an Escape).
        for (int round = 0; round < 2; ++round)
            decoder.finishWaiting(events);
        EXPECT_EQ(decoder.waiting(), Waiting::Nothing) << row.what;
        EXPECT_EQ(events, row.givenUp) << row.what;
        // Afterwards the decoder reads keys as ever.
        events.clear();
        decoder.feed("q", events);
        EXPECT_EQ(events, std::vector<InputEvent>{key('Q', "q")}) << row.what;
    }
}

TEST(InputDecoder, AnEscapeFollowedInTimeIsASequence) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed("\x1b", events);
    decoder.feed("[B", events);
    EXPECT_EQ(decoder.waiting(), Waiting::Nothing);
    EXPECT_EQ(events, std::vector<InputEvent>{key(VK_DOWN)});
}

TEST(InputDecoder, AnEscapeInsideAPasteIsNotTheKey) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed("\x1b[200~abc\x1b", events);
    EXPECT_EQ(decoder.waiting(), Waiting::Unfinished);
    decoder.feed("[201~", events);
    EXPECT_EQ(events, std::vector<InputEvent>{paste("abc")});
}

TEST(InputDecoder, AHugePasteKeepsItsFirstMegabyte) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed("\x1b[200~", events);
    const std::string chunk(4096, 'x');
    for (std::size_t sent = 0; sent < InputDecoder::longestPaste + 8192; sent += chunk.size())
        decoder.feed(chunk, events);
    decoder.feed("\x1b[201~q", events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text.size(), InputDecoder::longestPaste);
    EXPECT_EQ(events[1], key('Q', "q"));
}

} // namespace
} // namespace platform::terminal
