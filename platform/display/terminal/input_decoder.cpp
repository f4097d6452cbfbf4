// The terminal's input encodings, decoded; see input_decoder.h. Start reading at feed().
#include "input_decoder.h"

#include "text/control_characters.h"
#include "text/utf8.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <windows.h>

namespace platform::terminal {
namespace {

constexpr char escape = '\x1b';
constexpr std::string_view pasteEnd = "\x1b[201~";

// The kitty protocol's numbers for the modifier keys themselves (left and right).
constexpr int kittyLeftShift = 57441;
constexpr int kittyLeftControl = 57442;
constexpr int kittyLeftAlt = 57443;
constexpr int kittyRightShift = 57447;
constexpr int kittyRightControl = 57448;
constexpr int kittyRightAlt = 57449;
constexpr int kittyFirstFunctional = 57344;

InputEvent keyEvent(int virtualKey, std::string text, Modifiers modifiers,
                    KeyAction action = KeyAction::Press) {
    InputEvent event;
    event.virtualKey = virtualKey;
    event.text = action == KeyAction::Release ? std::string() : std::move(text);
    event.modifiers = modifiers;
    event.action = action;
    return event;
}

// The modifier parameter of a key sequence: 1 + a bit mask.
Modifiers modifiersOf(int parameter) {
    const int bits = std::max(0, parameter - 1);
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

KeyAction actionOf(int parameter) {
    return parameter == 2   ? KeyAction::Repeat
           : parameter == 3 ? KeyAction::Release
                            : KeyAction::Press;
}

// A printable character's key: letters and digits by name, the rest as a typed character.
InputEvent characterKey(char32_t character, Modifiers modifiers) {
    int virtualKey = VK_PACKET; // as the platform reports characters without a key
    if (character >= U'a' && character <= U'z') virtualKey = 'A' + (character - U'a');
    if (character >= U'A' && character <= U'Z') {
        virtualKey = static_cast<int>(character);
        modifiers.shift = true;
    }
    if (character >= U'0' && character <= U'9') virtualKey = static_cast<int>(character);
    if (character == U' ') virtualKey = VK_SPACE;
    // With Ctrl the terminal reports the key, not a character it typed: the core gives a
    // letter its control character.
    return keyEvent(virtualKey, modifiers.control ? std::string() : utf8::encode(character),
                    modifiers);
}

// A C0 control byte or DEL as the key that sends it.
bool controlKey(unsigned char byte, Modifiers modifiers, std::vector<InputEvent>& events) {
    switch (byte) {
    case '\r':
    case '\n': events.push_back(keyEvent(VK_RETURN, "\r", modifiers)); return true;
    case '\t': events.push_back(keyEvent(VK_TAB, "\t", modifiers)); return true;
    case 0x08:
    case 0x7F: events.push_back(keyEvent(VK_BACK, "\b", modifiers)); return true;
    case 0x00:
        modifiers.control = true;
        events.push_back(keyEvent(VK_SPACE, "", modifiers));
        return true;
    default: break;
    }
    if (byte >= 0x01 && byte <= 0x1A) {
        modifiers.control = true;
        events.push_back(keyEvent('A' + byte - 1, std::string(1, char(byte)), modifiers));
        return true;
    }
    return byte < 0x20; // Ctrl with \ ] ^ _: no key of ours, dropped
}

// Plain input: a control byte, an ASCII or UTF-8 character. Answers the bytes used, 0 when
// unfinished.
std::size_t plainKey(std::string_view input, Modifiers modifiers, std::vector<InputEvent>& events) {
    const auto byte = static_cast<unsigned char>(input[0]);
    if (isControlCharacter(byte)) {
        controlKey(byte, modifiers, events);
        return 1;
    }
    if (byte < 0x80) {
        events.push_back(characterKey(byte, modifiers));
        return 1;
    }
    const utf8::Decoded first = utf8::decodeFirst(input);
    if (first.status == utf8::Decoding::Malformed) return 1; // not UTF-8: dropped
    if (first.status == utf8::Decoding::Unfinished) return 0;
    events.push_back(characterKey(first.character, modifiers));
    return first.length;
}

// The numbers of a control sequence's parameters: fields split by ';', parts by ':'.
// Missing numbers are 0; huge ones saturate.
using Fields = std::vector<std::vector<int>>;

Fields fieldsOf(std::string_view parameters) {
    Fields fields(1);
    fields.back().push_back(0);
    for (const char character : parameters) {
        if (character == ';') {
            fields.emplace_back(1, 0);
        } else if (character == ':') {
            fields.back().push_back(0);
        } else if (character >= '0' && character <= '9') {
            int& number = fields.back().back();
            number = std::min(number * 10 + (character - '0'), 1'000'000);
        }
    }
    return fields;
}

int fieldAt(const Fields& fields, std::size_t field, std::size_t part, int missing) {
    if (field >= fields.size() || part >= fields[field].size()) return missing;
    const int value = fields[field][part];
    return value == 0 ? missing : value;
}

// The keys that end in a letter (cursor keys, Home, End, F1-F4) and in '~'.
int keyOfFinal(char final) {
    switch (final) {
    case 'A': return VK_UP;
    case 'B': return VK_DOWN;
    case 'C': return VK_RIGHT;
    case 'D': return VK_LEFT;
    case 'H': return VK_HOME;
    case 'F': return VK_END;
    case 'P': return VK_F1;
    case 'Q': return VK_F1 + 1;
    case 'R': return VK_F1 + 2;
    case 'S': return VK_F1 + 3;
    default: return 0;
    }
}

int keyOfNumber(int number) {
    switch (number) {
    case 1:
    case 7: return VK_HOME;
    case 2: return VK_INSERT;
    case 3: return VK_DELETE;
    case 4:
    case 8: return VK_END;
    case 5: return VK_PRIOR;
    case 6: return VK_NEXT;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return VK_F1 + number - 11;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return VK_F1 + 5 + number - 17;
    case 23:
    case 24: return VK_F1 + 10 + number - 23;
    default: return 0;
    }
}

// CSI code[:shifted[:base]] ; modifiers[:event] ; text u
void kittyKey(const Fields& fields, std::vector<InputEvent>& events) {
    const int code = fieldAt(fields, 0, 0, 0);
    Modifiers modifiers = modifiersOf(fieldAt(fields, 1, 0, 1));
    const KeyAction action = actionOf(fieldAt(fields, 1, 1, 1));
    auto push = [&](int virtualKey, std::string text) {
        events.push_back(keyEvent(virtualKey, std::move(text), modifiers, action));
    };
    switch (code) {
    case 27: return push(VK_ESCAPE, "\x1b");
    case 13: return push(VK_RETURN, modifiers.control ? "" : "\r");
    case 9: return push(VK_TAB, modifiers.control ? "" : "\t");
    case 127: return push(VK_BACK, modifiers.control ? "" : "\b");
    case kittyLeftShift:
    case kittyRightShift: return push(VK_SHIFT, "");
    case kittyLeftControl:
    case kittyRightControl: return push(VK_CONTROL, "");
    case kittyLeftAlt:
    case kittyRightAlt: return push(VK_MENU, "");
    default: break;
    }
    if (code < 32 || code >= kittyFirstFunctional || code > 0x10FFFF) return;
    const bool shift = modifiers.shift;
    InputEvent event = characterKey(static_cast<char32_t>(code), modifiers);
    event.modifiers.shift = shift;
    event.action = action;
    if (action == KeyAction::Release) {
        event.text.clear();
    } else if (fields.size() > 2 && !modifiers.control) {
        // The text the key typed, as code points: this knows the keyboard layout.
        std::string text;
        for (const int point : fields[2])
            if (point >= 32) utf8::append(text, static_cast<char32_t>(point));
        event.text = text;
    } else if (shift && !modifiers.control && fieldAt(fields, 0, 1, 0) >= 32) {
        event.text = utf8::encode(static_cast<char32_t>(fieldAt(fields, 0, 1, 0)));
    } else if (shift && !modifiers.control && code >= 'a' && code <= 'z') {
        event.text = std::string(1, static_cast<char>(code - 32));
    }
    events.push_back(std::move(event));
}

// CSI < button ; column ; row (M pressed or moved, m released)
void sgrMouse(const Fields& fields, char final, std::vector<InputEvent>& events) {
    if (fields.size() != 3) return;
    const int code = fields[0][0];
    const int column = fields[1][0];
    const int row = fields[2][0];
    if (column < 1 || row < 1 || (code & 64) || code >= 128) return; // wheels: not ours
    InputEvent event;
    event.kind = InputKind::Mouse;
    event.button = static_cast<Button>(code & 3);
    event.modifiers = {(code & 4) != 0, (code & 8) != 0, (code & 16) != 0};
    event.mouseAction = final == 'm'  ? MouseAction::Release
                        : (code & 32) ? MouseAction::Move
                                      : MouseAction::Press;
    event.column = column - 1;
    event.row = row - 1;
    events.push_back(event);
}

} // namespace

void InputDecoder::feed(std::string_view bytes, std::vector<InputEvent>& events) {
    pending_.append(bytes);
    std::size_t used = 0;
    while (used < pending_.size()) {
        const std::size_t step = decodeOne(std::string_view(pending_).substr(used), events);
        if (step == 0) break;
        used += step;
    }
    pending_.erase(0, used);
}

Waiting InputDecoder::waiting() const {
    if (pending_ == "\x1b" && !inPaste_) return Waiting::Escape;
    if (!pending_.empty() || inPaste_ || inString_) return Waiting::Unfinished;
    return Waiting::Nothing;
}

void InputDecoder::finishWaiting(std::vector<InputEvent>& events) {
    switch (waiting()) {
    case Waiting::Nothing: return;
    case Waiting::Escape:
        pending_.clear();
        inString_ = false;
        events.push_back(keyEvent(VK_ESCAPE, "\x1b", {}));
        return;
    case Waiting::Unfinished: break;
    }
    inString_ = false;
    if (!inPaste_) {
        pending_.clear();
        return;
    }
    // What was held back as a possible end marker is input again (an Escape key, say).
    const std::string heldBack = std::exchange(pending_, {});
    endPaste(events);
    feed(heldBack, events);
}

std::size_t InputDecoder::decodeOne(std::string_view input, std::vector<InputEvent>& events) {
    if (inPaste_) return pasteText(input, events);
    if (inString_) {
        const std::size_t used = skipString(input);
        if (used > 0 || inString_) return used;
    }
    if (input[0] == escape) return decodeEscape(input, events);
    return plainKey(input, {}, events);
}

std::size_t InputDecoder::decodeEscape(std::string_view input, std::vector<InputEvent>& events) {
    if (input.size() < 2) return 0;
    switch (input[1]) {
    case '[': return decodeControlSequence(input, events);
    case 'O': {
        // SS3: cursor keys in application mode, and F1-F4.
        if (input.size() < 3) return 0;
        if (const int key = keyOfFinal(input[2])) events.push_back(keyEvent(key, "", {}));
        return 3;
    }
    case ']':
    case 'P':
    case '_':
    case '^':
        inString_ = true;
        stringLength_ = 0;
        return 2;
    case escape: events.push_back(keyEvent(VK_ESCAPE, "\x1b", {})); return 1;
    default: {
        // Escape before a key: that key with Alt.
        const std::size_t used = plainKey(input.substr(1), {.alt = true}, events);
        return used == 0 ? 0 : used + 1;
    }
    }
}

std::size_t InputDecoder::decodeControlSequence(std::string_view input,
                                                std::vector<InputEvent>& events) {
    std::size_t end = 2;
    while (end < input.size()) {
        const auto byte = static_cast<unsigned char>(input[end]);
        if (byte >= 0x40 && byte <= 0x7E) break;
        // Not a parameter or intermediate byte: the sequence is broken; drop what came so far.
        if (byte < 0x20 || byte > 0x3F) return end;
        ++end;
    }
    if (end == input.size()) return input.size() > longestSequence ? input.size() : 0;
    if (end + 1 > longestSequence) return end + 1;

    const char final = input[end];
    std::string_view parameters = input.substr(2, end - 2);
    const char prefix = parameters.empty() ? 0 : parameters[0];
    const Fields fields = fieldsOf(parameters);
    if (prefix == '?') {
        if (final == 'u') {
            InputEvent answer;
            answer.kind = InputKind::KittyAnswer;
            answer.kittyFlags = fieldAt(fields, 0, 0, 0);
            events.push_back(answer);
        }
        return end + 1;
    }
    if (prefix == '<') {
        if (final == 'M' || final == 'm') sgrMouse(fields, final, events);
        return end + 1;
    }
    if (prefix != 0 && (prefix < '0' || prefix > ';')) return end + 1;

    const Modifiers modifiers = modifiersOf(fieldAt(fields, 1, 0, 1));
    const KeyAction action = actionOf(fieldAt(fields, 1, 1, 1));
    if (final == '~') {
        const int number = fieldAt(fields, 0, 0, 0);
        if (number == 200) {
            inPaste_ = true;
            paste_.clear();
        } else if (const int key = keyOfNumber(number)) {
            events.push_back(keyEvent(key, "", modifiers, action));
        }
    } else if (final == 'u') {
        kittyKey(fields, events);
    } else if (final == 'Z') {
        events.push_back(keyEvent(VK_TAB, "\t", {.shift = true}));
    } else if (const int key = keyOfFinal(final)) {
        events.push_back(keyEvent(key, "", modifiers, action));
    }
    return end + 1;
}

std::size_t InputDecoder::pasteText(std::string_view input, std::vector<InputEvent>& events) {
    const std::size_t found = input.find(pasteEnd);
    // Without the end marker, keep back what could be its beginning.
    std::size_t take = found;
    if (found == std::string_view::npos) {
        std::size_t keptBack = std::min(input.size(), pasteEnd.size() - 1);
        while (keptBack > 0 && !pasteEnd.starts_with(input.substr(input.size() - keptBack)))
            --keptBack;
        take = input.size() - keptBack;
    }
    paste_.append(input.substr(0, std::min(take, longestPaste - paste_.size())));
    if (found == std::string_view::npos) return take;
    endPaste(events);
    return found + pasteEnd.size();
}

void InputDecoder::endPaste(std::vector<InputEvent>& events) {
    inPaste_ = false;
    InputEvent event;
    event.kind = InputKind::Paste;
    event.text = paste_;
    paste_.clear();
    events.push_back(std::move(event));
}

std::size_t InputDecoder::skipString(std::string_view input) {
    // A string ends with BEL or with ESC backslash, or where it grew too long.
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == escape) {
            // The ESC of a split terminator, or the Escape key (see waiting()): wait.
            if (i + 1 == input.size()) return i;
            // ESC backslash ends it; any other sequence ends it too and is decoded afresh.
            inString_ = false;
            return input[i + 1] == '\\' ? i + 2 : i;
        }
        if (input[i] == '\a' || ++stringLength_ > longestString) {
            inString_ = false;
            return i + 1;
        }
    }
    return input.size();
}

} // namespace platform::terminal
