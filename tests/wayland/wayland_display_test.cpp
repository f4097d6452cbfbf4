// The Wayland display's parts that read what a compositor sends, on their own: its keymap
// (a keymap in xkb's text form, here one made as wtype makes its own, keys on arbitrary
// codes), the keys it turns into virtual keys and text, the clipboard's bytes, and the
// description of a failed connection; the repeat timer that must exist only while a key is
// held; where a press on our own title bar goes; and where the pointer's surface coordinates
// land at a fractional scale.
#include "display/wayland/clipboard.h"
#include "display/wayland/connection.h"
#include "display/wayland/key_repeat.h"
#include "display/wayland/keyboard.h"
#include "display/wayland/keymap_file.h"
#include "display/wayland/title_bar.h"
#include "display/wayland/wayland_backend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <windows.h>

namespace {

using platform::wayland::Keyboard;
using platform::wayland::KeyPress;

// Keycodes as xkb numbers them (the compositor's evdev code + 8).
enum Key : xkb_keycode_t {
    LetterA = 9,
    LetterE,
    DeadDiaeresis,
    ShiftLeft,
    ControlLeft,
    Escape,
    Return,
    EAcute,
    CapitalZ, // wtype puts the character it types on a key's first level, capitals too
};

const std::string keymap = R"(xkb_keymap {
xkb_keycodes "test" {
    minimum = 8;
    maximum = 255;
    <K9> = 9; <K10> = 10; <K11> = 11; <K12> = 12; <K13> = 13; <K14> = 14; <K15> = 15;
    <K16> = 16; <K17> = 17;
};
xkb_types "test" { include "complete" };
xkb_compatibility "test" { include "complete" };
xkb_symbols "test" {
    key <K9> { [ a, A ] };
    key <K10> { [ e, E ] };
    key <K11> { [ dead_diaeresis ] };
    key <K12> { [ Shift_L ] };
    key <K13> { [ Control_L ] };
    key <K14> { [ Escape ] };
    key <K15> { [ Return ] };
    key <K16> { [ eacute ] };
    key <K17> { [ Z ] };
    modifier_map Shift { <K12> };
    modifier_map Control { <K13> };
};
};
)";

// The real modifiers' bits in the compositor's masks, in xkb's fixed order.
constexpr std::uint32_t shiftMask = 1u << 0;
constexpr std::uint32_t controlMask = 1u << 2;
constexpr std::uint32_t altMask = 1u << 3; // Mod1

struct PressCase {
    const char* name;
    std::vector<Key> before; // pressed first, through the compose table
    std::uint32_t modifiers;
    Key key;
    int virtualKey;
    // UTF-8, as the keymap types it: the core makes it what TranslateMessage types.
    std::string text;
};

TEST(WaylandKeyboard, KeysBecomeVirtualKeysAndTheTextTheKeymapTypes) {
    const PressCase cases[] = {
        {"a letter", {}, 0, LetterA, 'A', "a"},
        {"Shift gives the capital, the key stays", {}, shiftMask, LetterA, 'A', "A"},
        {"Ctrl+letter its control code", {}, controlMask, LetterA, 'A', "\x01"},
        {"Alt+letter: the letter", {}, altMask, LetterA, 'A', "a"},
        {"every modifier at once",
         {},
         shiftMask | controlMask | altMask,
         Escape,
         VK_ESCAPE,
         "\x1B"},
        {"a dead key types nothing", {}, 0, DeadDiaeresis, 0, ""},
        {"... and the next key the composed letter", {DeadDiaeresis}, 0, LetterE, 'E', "\xC3\xAB"},
        {"a letter with no virtual key still types", {}, 0, EAcute, 0, "\xC3\xA9"},
        {"Alt+letter: the letter", {}, altMask, LetterA, 'A', "a"},
        {"all three", {}, shiftMask | controlMask | altMask, Escape, VK_ESCAPE, "\x1B"},
        {"a capital on the first level is its letter's key", {}, 0, CapitalZ, 'Z', "Z"},
        {"Escape", {}, 0, Escape, VK_ESCAPE, "\x1B"},
        {"Enter", {}, 0, Return, VK_RETURN, "\r"},
        {"Ctrl+Enter: Enter's own text", {}, controlMask, Return, VK_RETURN, "\r"},
        {"Shift itself", {}, 0, ShiftLeft, VK_SHIFT, ""},
    };
    for (const PressCase& each : cases) {
        SCOPED_TRACE(each.name);
        Keyboard keyboard;
        ASSERT_TRUE(keyboard.useKeymap(keymap));
        for (const Key key : each.before)
            keyboard.press(key);
        keyboard.updateModifiers(each.modifiers, 0, 0, 0);
        const KeyPress press = keyboard.press(each.key);
        EXPECT_EQ(press.virtualKey, each.virtualKey);
        EXPECT_EQ(press.text, each.text);
        // The modifiers from the keymap's state, whatever keys are down: the compositor's
        // modifiers event alone sets them, as an on-screen keyboard does.
        EXPECT_EQ(press.shift, (each.modifiers & shiftMask) != 0);
        EXPECT_EQ(press.control, (each.modifiers & controlMask) != 0);
        EXPECT_EQ(press.alt, (each.modifiers & altMask) != 0);
    }
}

TEST(WaylandKeyboard, ModifiersAreKnownBySide) {
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.useKeymap(keymap));
    EXPECT_EQ(keyboard.sidedVirtualKeyOf(ShiftLeft), VK_LSHIFT);
    EXPECT_EQ(keyboard.sidedVirtualKeyOf(ControlLeft), VK_LCONTROL);
    EXPECT_EQ(keyboard.sidedVirtualKeyOf(LetterA), 0);
}

TEST(WaylandKeyboard, ARepeatTypesAgainWithoutTheComposeTable) {
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.useKeymap(keymap));
    EXPECT_TRUE(keyboard.repeats(LetterA));
    EXPECT_EQ(keyboard.repeat(LetterA).text, "a");
    keyboard.press(DeadDiaeresis);
    EXPECT_EQ(keyboard.repeat(LetterE).text, "e");
}

TEST(WaylandKeyboard, AKeymapThatIsNoneIsRefusedAndTheOneBeforeStays) {
    const std::string withTerminator = keymap + '\0';
    const struct {
        const char* name;
        std::string text;
        bool taken;
    } cases[] = {
        {"as compositors send it, NUL-terminated", withTerminator, true},
        {"without the NUL", keymap, true},
        {"empty", "", false},
        {"only a NUL", std::string(1, '\0'), false},
        {"cut in half", keymap.substr(0, keymap.size() / 2), false},
        {"not a keymap", "xkb_keymap { this is not one }", false},
        {"text after a NUL is not read", std::string("\0", 1) + keymap, false},
        {"bytes of every value", std::string("\xFF\x01\x80\x7F{};\"", 9), false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Keyboard keyboard;
        EXPECT_EQ(keyboard.useKeymap(each.text), each.taken);
        EXPECT_EQ(keyboard.hasKeymap(), each.taken);
        // A keymap refused after a good one leaves the good one in use.
        Keyboard used;
        ASSERT_TRUE(used.useKeymap(keymap));
        used.useKeymap(each.text);
        EXPECT_EQ(used.press(LetterA).text, "a");
    }
}

// What xkbcommon would say of a keymap it refuses stays unsaid: standard error is the
// program's own.
TEST(WaylandKeyboard, ARefusedKeymapSaysNothing) {
    testing::internal::CaptureStderr();
    {
        Keyboard keyboard;
        for (const char* text : {"xkb_keymap { this is not one }", "\xFF\x01{};\"", "x"})
            EXPECT_FALSE(keyboard.useKeymap(text));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The keys of a compositor whose keymap was refused: xkb's default layout, on the evdev codes
// every compositor numbers keys by.
TEST(WaylandKeyboard, TheDefaultKeymapHasEscapeAndTheLetters) {
    constexpr xkb_keycode_t escape = 1 + 8; // KEY_ESC
    constexpr xkb_keycode_t letterQ = 16 + 8;
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.useDefaultKeymap());
    EXPECT_EQ(keyboard.press(escape).virtualKey, VK_ESCAPE);
    EXPECT_EQ(keyboard.press(letterQ).virtualKey, 'Q');
}

// A file of these bytes, as the compositor hands its keymap over: a memfd.
int keymapFileOf(const std::string& bytes) {
    const int file = memfd_create("keymap", MFD_CLOEXEC);
    EXPECT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return file;
}

TEST(WaylandKeymapFile, IsReadOnlyAsFarAsTheFileReallyHoldsIt) {
    using platform::wayland::largestKeymapBytes;
    using platform::wayland::readKeymapFile;
    const std::string withTerminator = keymap + '\0';
    const std::string page(4096, 'k');
    const struct {
        const char* name;
        std::string bytes;
        std::uint32_t announced;
        std::optional<std::string> expected;
    } cases[] = {
        {"as compositors send it", withTerminator,
         static_cast<std::uint32_t>(withTerminator.size()), withTerminator},
        {"a file longer than announced: the announced part", withTerminator + "more",
         static_cast<std::uint32_t>(withTerminator.size()), withTerminator},
        {"an empty file announced as 64 KiB", "", 65536, std::nullopt},
        {"a page without a NUL announced as 1 MiB", page, 1 << 20, std::nullopt},
        {"one byte short", withTerminator, static_cast<std::uint32_t>(withTerminator.size() + 1),
         std::nullopt},
        {"announced as empty", withTerminator, 0, std::nullopt},
        {"announced past the largest keymap", page, largestKeymapBytes + 1, std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const int file = keymapFileOf(each.bytes);
        EXPECT_EQ(readKeymapFile(file, each.announced), each.expected);
        close(file);
    }
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(write(pipeEnds[1], keymap.data(), 100), 100);
    EXPECT_EQ(readKeymapFile(pipeEnds[0], 100), std::nullopt) << "a pipe";
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST(WaylandKeyboard, WithoutAKeymapKeysAreNothing) {
    Keyboard keyboard;
    const KeyPress press = keyboard.press(LetterA);
    EXPECT_EQ(press.virtualKey, 0);
    EXPECT_EQ(press.text, "");
    EXPECT_FALSE(keyboard.repeats(LetterA));
}

TEST(WaylandClipboard, PastedBytesBecomeCodePageText) {
    const struct {
        const char* name;
        std::string utf8;
        bool cutShort;
        std::string expected;
    } cases[] = {
        {"UTF-8 as it came", "Zo\xC3\xAB \xE4\xB8\xAD", false, "Zo\xC3\xAB \xE4\xB8\xAD"},
        {"cut inside a character: the part is dropped", "Zo\xC3", true, "Zo"},
        {"cut after a whole character: it stays", "Zo\xC3\xAB", true, "Zo\xC3\xAB"},
        {"a whole text ending in the same bytes keeps them", "Zo\xC3", false, "Zo\xC3"},
        {"line ends stay for the edit box's rules", "a\r\nb\n", false, "a\r\nb\n"},
        {"empty", "", false, ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(platform::wayland::textOfPaste(each.utf8, each.cutShort), each.expected);
    }
}

TEST(WaylandConnection, AFailureIsDescribedInOneLine) {
    using platform::wayland::describeFailure;
    EXPECT_EQ(describeFailure(EPROTO, "xdg_surface", 12, 3),
              "the Wayland compositor reported a protocol error: xdg_surface@12, code 3");
    EXPECT_EQ(describeFailure(EPROTO, nullptr, 0, 0),
              "the Wayland compositor reported a protocol error: unknown interface@0, code 0");
    EXPECT_EQ(describeFailure(EPIPE, nullptr, 0, 0),
              "the Wayland compositor closed the connection");
    EXPECT_EQ(describeFailure(ECONNRESET, nullptr, 0, 0),
              "the Wayland compositor closed the connection");
    EXPECT_EQ(describeFailure(ENOMEM, nullptr, 0, 0),
              "lost the Wayland compositor: Cannot allocate memory");
}

TEST(WaylandTitleBar, ItsRightEndClosesAndTheRestMoves) {
    using platform::wayland::TitleBar;
    using platform::wayland::TitleBarPart;
    constexpr int width = 469;
    constexpr int side = TitleBar::height;
    const struct {
        platform::Point point;
        TitleBarPart part;
    } cases[] = {
        {{0, 0}, TitleBarPart::Move},
        {{width - side - 1, side / 2}, TitleBarPart::Move},
        {{width - side, 0}, TitleBarPart::Close},
        {{width - 1, side - 1}, TitleBarPart::Close},
        {{width, side / 2}, TitleBarPart::Move}, // past the end: no button there
        {{width - 1, side}, TitleBarPart::Move}, // below the bar
    };
    for (const auto& each : cases)
        EXPECT_EQ(TitleBar::partAt(each.point, width), each.part)
            << each.point.x << "," << each.point.y;
}

TEST(WaylandKeyRepeat, ATimerRunsOnlyWhileARepeatingKeyIsHeld) {
    platform::wayland::KeyRepeat repeat;
    EXPECT_EQ(repeat.descriptor(), -1);
    repeat.start(LetterA);
    EXPECT_GE(repeat.descriptor(), 0);
    EXPECT_EQ(repeat.keycode(), LetterA);
    repeat.release(LetterE); // another key's release
    EXPECT_GE(repeat.descriptor(), 0);
    repeat.release(LetterA);
    EXPECT_EQ(repeat.descriptor(), -1);
    repeat.start(LetterA);
    repeat.setRate(0, 600); // the compositor turns repeat off
    EXPECT_EQ(repeat.descriptor(), -1);
    repeat.start(LetterA);
    EXPECT_EQ(repeat.descriptor(), -1);
}

// Surface coordinates are logical (the viewport shows our buffer on the logical size), with a
// fraction: the pointer is over the pixel they fall in, left of and above the window too.
TEST(WaylandPointer, IsOverThePixelItsSurfaceCoordinatesFallIn) {
    using platform::wayland::logicalPoint;
    const struct {
        double x, y;
        platform::Point expected;
    } cases[] = {
        {0, 0, {0, 0}},        {10.5, 3.99, {10, 3}}, {399.996, 0.004, {399, 0}},
        {-0.25, -3, {-1, -3}}, {-1.5, 2.5, {-2, 2}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(logicalPoint(wl_fixed_from_double(each.x), wl_fixed_from_double(each.y)),
                  each.expected)
            << each.x << "," << each.y;
}

// Mapped back: a pointer over any device pixel of the buffer, wherever the compositor places
// it at that scale, lands on a logical pixel drawn on that device pixel.
TEST(WaylandPointer, LandsOnTheLogicalPixelDrawnUnderIt) {
    for (const int scale : {120, 150, 180, 240}) {
        const platform::DeviceScale deviceScale{scale};
        for (int device = 0; device < 1200; ++device) {
            const double surface = (device + 0.5) * platform::DeviceScale::unit / scale;
            const int logical = platform::wayland::logicalPoint(wl_fixed_from_double(surface), 0).x;
            ASSERT_LE(deviceScale.pixelsFloor(logical), device) << scale << ": " << device;
            ASSERT_GT(deviceScale.pixelsCeiling(logical + 1), device) << scale << ": " << device;
        }
    }
}

} // namespace
