// What a key types, whichever display read it: the platform's answers as TranslateMessage
// gives them (tests/conformance pins the same rows against the platform).
#include "text/typed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

TEST(TypedText, KeysTypeWhatThePlatformTypes) {
    const platform::TypingKeys none{};
    const platform::TypingKeys control{.control = true};
    const platform::TypingKeys controlAlt{.control = true, .alt = true};
    const struct {
        const char* name;
        int virtualKey;
        platform::TypingKeys held;
        std::string keyboardText;
        std::string typed;
    } cases[] = {
        {"a letter", 'A', none, "a", "a"},
        {"a letter beyond ASCII", 0xDE, none, "\xC3\xAB", "\xC3\xAB"},
        {"Backspace", VK_BACK, none, "\b", "\b"},
        {"Ctrl+Backspace types DEL", VK_BACK, control, "", "\x7F"},
        {"Tab", VK_TAB, none, "\t", "\t"},
        {"Ctrl+Tab types nothing", VK_TAB, control, "\t", ""},
        {"Enter", VK_RETURN, none, "\r", "\r"},
        {"Ctrl+Enter types a line feed", VK_RETURN, control, "\n", "\n"},
        {"Escape", VK_ESCAPE, control, "\x1B", "\x1B"},
        {"Ctrl+Space types a space", VK_SPACE, control, std::string(1, '\0'), " "},
        {"Ctrl+letter from a keyboard that gives the letter", 'C', control, "c", "\x03"},
        {"Ctrl+letter from a keyboard that gives the code", 'A', control, "\x01", "\x01"},
        {"Ctrl+digit types nothing", '1', control, "1", ""},
        {"Ctrl+[ types the Escape the keyboard gives", VK_OEM_4, control, "\x1B", "\x1B"},
        {"Ctrl+Alt reaches a layout's third level", 'E', controlAlt, "\xE2\x82\xAC",
         "\xE2\x82\xAC"},
        {"Ctrl+Alt types no control code", 'A', controlAlt, "\x01", ""},
        {"Delete's DEL from X is no text", VK_DELETE, none, "\x7F", ""},
        {"a control character without Ctrl is no text", 0, none, "\x01", ""},
        {"an input method's text", 0, none, "Zo\xC3\xAB", "Zo\xC3\xAB"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(platform::typedText(each.virtualKey, each.held, each.keyboardText), each.typed);
    }
}

} // namespace
