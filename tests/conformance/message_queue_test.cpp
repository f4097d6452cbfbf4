// The queue: the quit request and WM_QUIT, WM_PAINT made only when nothing else waits, sent
// messages nesting on the caller's stack, and PeekMessageA's removal flags and filters.
#include "conformance_support.h"

namespace conformance {
namespace {

// Three application message numbers that the queue tests post and send.
constexpr UINT first = WM_APP + 1;
constexpr UINT second = WM_APP + 2;
constexpr UINT third = WM_APP + 3;

using MessageQueue = Conformance;

TEST_F(MessageQueue, QuitComesAfterEveryPostedMessageWithItsCode) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW);
    pump();
    PostMessageA(window, first, 0, 0);
    // The quit request falls between two posts, yet both posted messages, including the one posted
    // after it, come out before WM_QUIT.
    PostQuitMessage(7);
    PostMessageA(window, second, 0, 0);
    std::vector<UINT> retrieved;
    MSG message{};
    BOOL result = 0;
    // GetMessageA returns 0 once it retrieves WM_QUIT, which ends the loop, and -1 on failure.
    while ((result = GetMessageA(&message, nullptr, 0, 0)) != 0) {
        ASSERT_NE(result, -1);
        // WM_PAINT messages that turn up in the loop are dispatched but not recorded.
        if (message.message != WM_PAINT) retrieved.push_back(message.message);
        DispatchMessageA(&message);
    }
    EXPECT_EQ(retrieved, (std::vector<UINT>{first, second}));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    // WM_QUIT carries the exit code given to PostQuitMessage in wParam, and no window.
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "one request, one WM_QUIT";
}

TEST_F(MessageQueue, PeekingTheQuitRequestWithoutRemovalKeepsIt) {
    pump();
    PostQuitMessage(3);
    MSG message{};
    // Peeking with PM_NOREMOVE returns WM_QUIT but leaves the request in place, so the PM_REMOVE
    // peek that follows finds it again.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MessageQueue, TheQuitRequestIgnoresTheFilter) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW);
    pump();
    PostQuitMessage(0);
    MSG message{};
    // The window filter and the range first..first both exclude WM_QUIT, yet it is still returned.
    ASSERT_TRUE(PeekMessageA(&message, window, first, first, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(MessageQueue, PaintComesOnlyWhenNothingElseWaits) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    pump();
    // The window is made invalid before the post, but the posted message still comes out first.
    InvalidateRect(window, nullptr, TRUE);
    PostMessageA(window, first, 0, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, first) << "the posted message before the paint";
    ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(message.hwnd, window);
    // Retrieving WM_PAINT does not validate: it comes again until the window is painted.
    ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageA(&message);
    EXPECT_FALSE(PeekMessageA(&message, window, WM_PAINT, WM_PAINT, PM_REMOVE))
        << "painted: nothing left to paint";
}

TEST_F(MessageQueue, SentMessagesRunNestedAndNeverEnterTheQueue) {
    const HWND outer = topLevel(WS_OVERLAPPEDWINDOW);
    const HWND inner = child(outer, WS_VISIBLE, 0, 0, 10, 10);
    pump();
    log.clear();
    // Gives the procedure's answer for the chosen messages; std::nullopt leaves every other
    // message to its usual handling.
    log.answer = [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == first) return SendMessageA(inner, second, wParam + 1, 0) + 100;
        if (message == second) return static_cast<LRESULT>(wParam * 2);
        if (message == third) return reinterpret_cast<LRESULT>(window);
        return std::nullopt;
    };
    // Worked through: outer gets first with wParam 4, sends second to inner with 5, inner answers
    // 5 * 2 = 10, and outer returns 10 + 100 = 110.
    EXPECT_EQ(SendMessageA(outer, first, 4, 0), 110);
    EXPECT_EQ(log.deliveries({first, second}),
              (std::vector<Delivery>{{outer, first}, {inner, second}}));
    // third answers with the handle the procedure was called for, showing that the sent message
    // reached inner.
    EXPECT_EQ(SendMessageA(inner, third, 0, 0), reinterpret_cast<LRESULT>(inner));
    MSG message{};
    // Neither send put anything in the queue.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, first, third, PM_REMOVE));
}

TEST_F(MessageQueue, PeekingWithoutRemovalLeavesTheMessageAndFiltersChoose) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW);
    const HWND other = topLevel(WS_OVERLAPPEDWINDOW);
    pump();
    PostMessageA(window, first, 11, 12);
    PostMessageA(other, second, 0, 0);
    PostMessageA(window, third, 0, 0);
    MSG message{};
    // Both PM_NOREMOVE peeks return the oldest match, the same message, with its wParam and lParam
    // intact.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, first, third, PM_NOREMOVE));
    EXPECT_EQ(message.message, first);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.wParam, 11u);
    EXPECT_EQ(message.lParam, 12);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, first, third, PM_NOREMOVE));
    EXPECT_EQ(message.message, first) << "still there";

    // Filtering on other skips window's older first message and removes second.
    ASSERT_TRUE(PeekMessageA(&message, other, first, third, PM_REMOVE));
    EXPECT_EQ(message.message, second) << "a window filter";
    ASSERT_TRUE(PeekMessageA(&message, nullptr, third, third, PM_REMOVE));
    EXPECT_EQ(message.message, third) << "a range filter";
    // Once second and third have been taken, only first is left; after it the range is empty.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, first, third, PM_REMOVE));
    EXPECT_EQ(message.message, first);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, first, third, PM_REMOVE));
}

TEST_F(MessageQueue, PostingToNoWindowMakesAThreadMessage) {
    pump();
    // A null window makes a thread message: it is queued with no hwnd, and dispatching it calls no
    // procedure and returns 0.
    EXPECT_TRUE(PostMessageA(nullptr, first, 5, 0));
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, first, first, PM_REMOVE));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.wParam, 5u);
    EXPECT_EQ(DispatchMessageA(&message), 0) << "no window procedure to call";
}

TEST_F(MessageQueue, ADestroyedWindowsQueuedMessagesAreDropped) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW);
    pump();
    PostMessageA(window, first, 0, 0);
    DestroyWindow(window);
    MSG message{};
    // The message posted before DestroyWindow is no longer in the queue.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, first, first, PM_REMOVE));
}

TEST_F(MessageQueue, DispatchCallsTheProcedureAndReturnsItsAnswer) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW);
    pump();
    log.answer = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == first) return static_cast<LRESULT>(wParam + 1);
        return std::nullopt;
    };
    PostMessageA(window, first, 41, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, window, first, first, PM_REMOVE));
    // The procedure answers 41 + 1, and DispatchMessageA returns that 42.
    EXPECT_EQ(DispatchMessageA(&message), 42);
}

// A key message becomes its character, read from the thread's key state for Shift and Ctrl; the
// character is posted like any message, behind what waits already. Every key message counts
// as translated, whether it makes a character or not.
TEST_F(MessageQueue, TranslatePostsTheCharacterOfAKey) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW);
    pump();
    struct Case {
        int modifier; // held in the thread's key state, or 0
        WPARAM key;
        LPARAM scanCode;
        WPARAM character;
    };
    // lParam holds a repeat count of 1 in its low word and the scan code in bits 16 to 23.
    const LPARAM scanCodeA = 1 | (0x1E << 16);
    const LPARAM scanCodeC = 1 | (0x2E << 16);
    const Case cases[] = {
        {0, 'A', scanCodeA, 'a'},
        {VK_SHIFT, 'A', scanCodeA, 'A'},
        {VK_CONTROL, 'C', scanCodeC, 0x03},
        {0, '7', 1 | (0x08 << 16), '7'},
        {0, VK_BACK, 1 | (0x0E << 16), 0x08},
        {VK_CONTROL, VK_RETURN, 1 | (0x1C << 16), '\n'},
        {VK_CONTROL, VK_SPACE, 1 | (0x39 << 16), ' '},
        {VK_CONTROL, VK_ESCAPE, 1 | (0x01 << 16), 0x1B},
    };
    for (const Case& row : cases) {
        BYTE keys[256] = {};
        // The high bit, 0x80, marks the modifier as held in the thread's key state.
        if (row.modifier) keys[row.modifier] = 0x80;
        SetKeyboardState(keys);
        // first is posted before translating, so the WM_CHAR must come out behind it.
        PostMessageA(window, first, 0, 0);
        // MSG fields in order: hwnd, message, wParam, lParam, time, pt.
        const MSG key{window, WM_KEYDOWN, row.key, row.scanCode, 0, {}};
        EXPECT_TRUE(TranslateMessage(&key));
        MSG message{};
        ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, first);
        ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_CHAR)) << "key " << row.key;
        EXPECT_EQ(message.wParam, row.character) << "key " << row.key;
        // The WM_CHAR keeps the key message's lParam unchanged.
        EXPECT_EQ(message.lParam, row.scanCode) << "key " << row.key;
    }
    // Ctrl alone types control characters only: not Tab's, not a digit.
    const MSG release{window, WM_KEYUP, 'A', scanCodeA | (LPARAM{3} << 30), 0, {}};
    const MSG function{window, WM_KEYDOWN, VK_F1, 1 | (0x3B << 16), 0, {}};
    const MSG tab{window, WM_KEYDOWN, VK_TAB, 1 | (0x0F << 16), 0, {}};
    const MSG digit{window, WM_KEYDOWN, '1', 1 | (0x02 << 16), 0, {}};
    // Each of these returns TRUE from TranslateMessage, but none posts a WM_CHAR.
    const struct {
        int modifier;
        MSG key;
    } silent[] = {{0, release}, {0, function}, {VK_CONTROL, tab}, {VK_CONTROL, digit}};
    for (const auto& [modifier, key] : silent) {
        BYTE keys[256] = {};
        if (modifier) keys[modifier] = 0x80;
        SetKeyboardState(keys);
        EXPECT_TRUE(TranslateMessage(&key)) << "key message 0x" << std::hex << key.message;
        MSG message{};
        EXPECT_FALSE(PeekMessageA(&message, window, WM_CHAR, WM_CHAR, PM_REMOVE))
            << "no character from key 0x" << std::hex << key.wParam;
    }
    BYTE keys[256] = {};
    // The key state is cleared before the last check so that no modifier stays held.
    SetKeyboardState(keys);
    const MSG notAKey{window, first, 'A', 0, 0, {}};
    // A message that is not a key message is not translated and returns FALSE.
    EXPECT_FALSE(TranslateMessage(&notAKey));
}

// The platform's keyboard layouts give Ctrl+Backspace DEL (Notepad shows it as a box), which
// an edit box does not take as text.
TEST_F(MessageQueue, CtrlBackspaceTypesDelete) {
    WINE_DIFFERENCE("Wine's layouts give Ctrl+Backspace a backspace (0x08)");
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW);
    pump();
    BYTE keys[256] = {};
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    const MSG key{window, WM_KEYDOWN, VK_BACK, 1 | (0x0E << 16), 0, {}};
    EXPECT_TRUE(TranslateMessage(&key));
    // Ctrl is released right after translating, since the character was already posted with Ctrl
    // held, and later tests must not inherit the held key.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, window, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(message.wParam, WPARAM{0x7F});
}

} // namespace
} // namespace conformance
