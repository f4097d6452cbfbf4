// Input from the display and the input script: keys go to the focused window and become
// characters, clicks go to the child under the pointer in its own coordinates, and key state
// follows the display. What TranslateMessage makes of a key is the platform's:
// tests/conformance.
#include "core/input.h"
#include "core/layer_state.h"
#include "display/display.h"
#include "layer_test.h"
#include "text/code_page.h"

#include <gtest/gtest.h>

namespace {

// A message as the loop retrieved it.
struct Delivered {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Delivered> pumpAll() {
    std::vector<Delivered> delivered;
    win32testing::pump(nullptr, [&](const MSG& message) {
        if (message.message != WM_PAINT)
            delivered.push_back({message.hwnd, message.message, message.wParam, message.lParam});
    });
    return delivered;
}

TEST_F(LayerTest, TypedTextBecomesCharactersForTheFocusedWindow) {
    HWND window = createTopLevel();
    HWND child = createChild(window, 0, 0, 50, 20);
    SetFocus(child);
    win32testing::typeText("A\xEB");
    std::vector<std::pair<UINT, WPARAM>> seen;
    for (const Delivered& entry : pumpAll()) {
        EXPECT_EQ(entry.window, child);
        seen.emplace_back(entry.message, entry.wParam);
    }
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'},
                                                           {WM_KEYUP, 'A'},   {WM_KEYDOWN, 0},
                                                           {WM_CHAR, 0xEB},   {WM_KEYUP, 0}};
    EXPECT_EQ(seen, expected);
}

// Keys typed faster than the program reads them: every press, however many wait, keeps the
// characters it made, and each key message is stamped with the clock.
TEST_F(LayerTest, EveryPendingKeyKeepsItsTextAndTheClocksTime) {
    HWND window = createTopLevel();
    SetFocus(window);
    constexpr int pending = 200;
    std::vector<WPARAM> typed;
    for (int i = 0; i < pending; ++i) {
        platform::DisplayEvent press;
        press.kind = platform::EventKind::KeyDown;
        // No virtual key: the characters can only come from the press itself.
        press.text = std::string(1, static_cast<char>('a' + i % 26));
        typed.push_back(static_cast<WPARAM>(press.text[0]));
        platform::deliver(press);
    }
    const DWORD typedAt = platform::layer().clock.now();
    win32testing::advanceClock(50);
    std::vector<WPARAM> characters;
    win32testing::pump(nullptr, [&](const MSG& message) {
        if (message.message == WM_KEYDOWN) {
            EXPECT_EQ(message.time, typedAt);
        }
        if (message.message == WM_CHAR) characters.push_back(message.wParam);
    });
    EXPECT_EQ(characters, typed);
}

// The display hands the core Unicode; WM_CHAR carries the ANSI code page's byte, and GetACP
// names that code page.
TEST_F(LayerTest, TypedCharactersAreBytesOfTheCodePageThatGetAcpAnswers) {
    EXPECT_EQ(GetACP(), 1252u);
    platform::codepage::useCodePage(1251);
    EXPECT_EQ(GetACP(), 1251u);
    HWND window = createTopLevel();
    SetFocus(window);
    platform::DisplayEvent press;
    press.kind = platform::EventKind::KeyDown;
    press.text = "\xD0\x9D"; // Cyrillic capital En, as UTF-8
    platform::deliver(press);
    std::vector<WPARAM> characters;
    for (const Delivered& entry : pumpAll())
        if (entry.message == WM_CHAR) characters.push_back(entry.wParam);
    platform::codepage::useCodePage(1252);
    EXPECT_EQ(characters, std::vector<WPARAM>{0xCD});
}

// Everything else the display and the core exchange is Unicode too, converted where the A
// functions are: a pasted text, the clipboard both ways, a title.
TEST_F(LayerTest, TextCrossesTheDisplaySeamAsUtf8) {
    platform::codepage::useCodePage(1251);
    HWND window = createTopLevel();
    SetWindowTextA(window, "\xC7\xEE\xFF"); // "Zoya" in Cyrillic
    EXPECT_EQ(win32testing::shownTitle(window), "\xD0\x97\xD0\xBE\xD1\x8F");
    // The title a window is made with takes the other way to the display.
    HWND titled =
        CreateWindowExA(0, "Recording", "\xC7\xEE\xFF", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        CW_USEDEFAULT, CW_USEDEFAULT, 200, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(win32testing::shownTitle(titled), "\xD0\x97\xD0\xBE\xD1\x8F");
    DestroyWindow(titled);
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200,
                                20, window, nullptr, nullptr, nullptr);
    SetFocus(edit);
    platform::display().setClipboardText("\xD0\x90\xE2\x82\xAC"); // "A" in Cyrillic, the euro
    SendMessageA(edit, WM_PASTE, 0, 0);
    win32testing::paste("\xE0"); // "a" in Cyrillic, in the code page as the helpers take it
    pumpAll();
    char text[16] = {};
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "\xC0\x88\xE0");
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_COPY, 0, 0);
    EXPECT_EQ(platform::display().clipboardText(), "\xD0\x90\xE2\x82\xAC\xD0\xB0");
    platform::codepage::useCodePage(1252);
}

// Ctrl+C in a terminal: Escape's press for the focus, unless the focus holds a selection,
// whose copy it stays.
TEST_F(LayerTest, AnInterruptIsEscapeOrTheCopyOfASelection) {
    HWND window = createTopLevel();
    HWND edit = CreateWindowExA(0, "Edit", "Zoe", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, window,
                                nullptr, nullptr, nullptr);
    SetFocus(edit);
    platform::DisplayEvent interrupt;
    interrupt.kind = platform::EventKind::Interrupt;
    interrupt.virtualKey = 'C';
    interrupt.modifiers = platform::ModifierKeys{.control = true};
    const struct {
        const char* name;
        int selectionEnd;
        WPARAM key;
        WPARAM character;
    } cases[] = {
        {"nothing selected: Escape", 0, VK_ESCAPE, 0x1B},
        {"a selection: Ctrl+C", 2, 'C', 0x03},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        SendMessageA(edit, EM_SETSEL, 0, each.selectionEnd);
        platform::deliver(interrupt);
        std::vector<std::pair<UINT, WPARAM>> seen;
        for (const Delivered& entry : pumpAll())
            seen.emplace_back(entry.message, entry.wParam);
        EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, each.key},
                                                              {WM_CHAR, each.character}}));
    }
    EXPECT_EQ(platform::display().clipboardText(), "Zo") << "the selection was copied";
}

TEST_F(LayerTest, ClicksGoToTheChildUnderThePointerInItsCoordinates) {
    HWND window = createTopLevel();
    HWND left = createChild(window, 10, 10, 50, 20);
    HWND right = createChild(window, 100, 10, 50, 20);
    struct Case {
        int x, y;
        HWND target;
        int targetX, targetY;
    };
    const Case cases[] = {{15, 12, left, 5, 2}, {149, 29, right, 49, 19}, {80, 40, window, 80, 40}};
    for (const Case& each : cases) {
        win32testing::click(window, each.x, each.y);
        auto delivered = pumpAll();
        std::erase_if(delivered,
                      [](const Delivered& entry) { return entry.message == WM_MOUSELEAVE; });
        ASSERT_EQ(delivered.size(), 2U);
        EXPECT_EQ(delivered[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
        EXPECT_EQ(delivered[0].window, each.target);
        EXPECT_EQ(LOWORD(delivered[0].lParam), each.targetX);
        EXPECT_EQ(HIWORD(delivered[0].lParam), each.targetY);
    }
}

TEST_F(LayerTest, CaptureKeepsTheMouseAndDoubleClicksNeedTheClassStyle) {
    HWND window = createTopLevel();
    HWND child = createChild(window, 10, 10, 50, 20);
    SetCapture(child);
    win32testing::mouseUp(window, 300, 60);
    auto delivered = pumpAll();
    ASSERT_EQ(delivered.size(), 1U);
    EXPECT_EQ(delivered[0].window, child);
    EXPECT_EQ(static_cast<SHORT>(LOWORD(delivered[0].lParam)), 290);
    ReleaseCapture();

    win32testing::doubleClick(window, 20, 20);
    delivered = pumpAll();
    ASSERT_EQ(delivered.size(), 4U);
    EXPECT_EQ(delivered[2].message, static_cast<UINT>(WM_LBUTTONDBLCLK));
}

// Each window shows its class's cursor: the edit box its I-beam, a button the arrow; a
// captured pointer keeps the one it had wherever it goes.
TEST_F(LayerTest, ThePointerTakesTheCursorOfTheWindowUnderIt) {
    HWND window = createTopLevel();
    CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, window, nullptr, nullptr,
                    nullptr);
    HWND button = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE, 200, 10, 50, 20, window,
                                  nullptr, nullptr, nullptr);
    const struct {
        int x;
        int y;
        bool textBeam;
    } moves[] = {{20, 15, true}, {220, 15, false}, {50, 18, true}, {300, 60, false}};
    for (const auto& move : moves) {
        win32testing::mouseMove(window, move.x, move.y);
        pumpAll();
        EXPECT_EQ(win32testing::showsTextBeam(window), move.textBeam) << move.x << "," << move.y;
    }
    SetCapture(button);
    win32testing::mouseMove(window, 20, 15);
    pumpAll();
    EXPECT_FALSE(win32testing::showsTextBeam(window));
    ReleaseCapture();
}

// A second press is a double click when it comes within the double-click time (500 ms, the
// platform's default) and within 4 pixels of the first on each axis, on a window whose class
// asks for double clicks; a third press starts over.
TEST_F(LayerTest, SecondPressIsADoubleClickOnlyCloseInTimeAndPlace) {
    struct Case {
        const char* name;
        std::uint32_t apart; // milliseconds between the two presses
        int dx, dy;          // how far the second press lies from the first
        bool doubleClick;
    };
    const Case cases[] = {
        {"at once", 0, 0, 0, true},
        {"200 ms apart", 200, 0, 0, true},
        {"just within the time", 500, 0, 0, true},
        {"just past the time", 501, 0, 0, false},
        {"600 ms apart", 600, 0, 0, false},
        {"4 pixels right and down", 200, 4, 4, true},
        {"4 pixels left and up", 200, -4, -4, true},
        {"5 pixels right", 200, 5, 0, false},
        {"5 pixels up", 200, 0, -5, false},
    };
    HWND window = createTopLevel();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        win32testing::click(window, 50, 50);
        win32testing::advanceClock(each.apart);
        win32testing::click(window, 50 + each.dx, 50 + each.dy);
        // Well apart from the next row's presses.
        win32testing::advanceClock(1000);
        auto delivered = pumpAll();
        std::erase_if(delivered,
                      [](const Delivered& entry) { return entry.message == WM_MOUSELEAVE; });
        ASSERT_EQ(delivered.size(), 4U);
        EXPECT_EQ(delivered[2].message,
                  static_cast<UINT>(each.doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN));
    }
}

TEST_F(LayerTest, AThirdQuickPressStartsANewDoubleClick) {
    HWND window = createTopLevel();
    for (int press = 0; press < 4; ++press)
        win32testing::click(window, 50, 50);
    std::vector<UINT> presses;
    for (const Delivered& entry : pumpAll())
        if (entry.message == WM_LBUTTONDOWN || entry.message == WM_LBUTTONDBLCLK)
            presses.push_back(entry.message);
    const std::vector<UINT> expected = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN,
                                        WM_LBUTTONDBLCLK};
    EXPECT_EQ(presses, expected);
}

TEST_F(LayerTest, PointerLeavingAWindowTellsIt) {
    HWND window = createTopLevel();
    HWND left = createChild(window, 10, 10, 50, 20);
    HWND right = createChild(window, 100, 10, 50, 20);
    win32testing::mouseMove(window, 20, 20);
    win32testing::mouseMove(window, 30, 20);
    win32testing::mouseMove(window, 120, 20);
    win32testing::mouseMove(window, 300, 60);
    std::vector<std::pair<HWND, UINT>> seen;
    for (const Delivered& entry : pumpAll())
        seen.emplace_back(entry.window, entry.message);
    const std::vector<std::pair<HWND, UINT>> expected = {
        {left, WM_MOUSEMOVE},  {left, WM_MOUSEMOVE},   {left, WM_MOUSELEAVE},
        {right, WM_MOUSEMOVE}, {right, WM_MOUSELEAVE}, {window, WM_MOUSEMOVE}};
    EXPECT_EQ(seen, expected);
}

TEST_F(LayerTest, KeyStateFollowsTheScriptOnceTheNextMessageIsRetrieved) {
    HWND window = createTopLevel();
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    win32testing::keyDown(VK_ESCAPE);
    const MSG message = nextInput();
    EXPECT_EQ(message.hwnd, window);
    EXPECT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
    EXPECT_LT(GetKeyState(VK_ESCAPE), 0) << "the thread saw the key go down";
    win32testing::keyUp(VK_ESCAPE);
    nextInput();
    EXPECT_GE(GetKeyState(VK_ESCAPE), 0);
    win32testing::keyDown(VK_ESCAPE);
    nextInput();
    win32testing::setKeyDown(VK_ESCAPE, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0) << "up, though its key-down was the last message";
    EXPECT_LT(GetKeyState(VK_ESCAPE), 0) << "the thread has not seen it go up yet";
}

// A press and its release that reach the program together (the first key after start-up, a
// remote connection that batches events): the key is already up when its key-down message
// is retrieved. GetAsyncKeyState says so, as the platform's does; the thread's key state
// follows the messages, so it is down until the key-up message is retrieved.
TEST_F(LayerTest, ATapIsPhysicallyUpWhenItsKeyDownMessageIsRetrieved) {
    HWND window = createTopLevel();
    win32testing::keyTap(VK_ESCAPE);
    MSG message = nextInput();
    ASSERT_EQ(message.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    EXPECT_NE(GetKeyState(VK_ESCAPE) & 0x8000, 0);
    message = nextInput();
    EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_GE(GetKeyState(VK_ESCAPE), 0);
}

// Alt held with a key makes a system key for the focused window, with the context bit (29)
// that default processing needs to turn Alt+F4 into SC_CLOSE.
TEST_F(LayerTest, AltWithAKeyIsASystemKeyForTheFocusedWindow) {
    HWND window = createTopLevel();
    HWND child = createChild(window, 0, 0, 10, 10);
    SetFocus(child);
    win32testing::altKey(VK_F4);
    const MSG message = nextInput();
    EXPECT_EQ(message.message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(message.hwnd, child);
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_F4));
    EXPECT_NE(message.lParam & (LPARAM{1} << 29), 0);
}

TEST_F(LayerTest, APostedKeyDownMessagePressesNoKey) {
    HWND window = createTopLevel();
    for (const UINT keyMessage : {WM_KEYDOWN, WM_SYSKEYDOWN}) {
        PostMessageA(window, keyMessage, VK_ESCAPE, 1);
        EXPECT_EQ(nextInput().message, keyMessage);
        EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    }
}

TEST_F(LayerTest, FocusComesBackToTheChildWhenTheWindowIsActivatedAgain) {
    HWND window = createTopLevel();
    HWND child = createChild(window, 0, 0, 10, 10);
    SetFocus(child);
    win32testing::focusOut(window);
    win32testing::then([&] { EXPECT_EQ(GetFocus(), nullptr); });
    win32testing::focusIn(window);
    pumpAll();
    EXPECT_EQ(GetFocus(), child);
}

} // namespace
