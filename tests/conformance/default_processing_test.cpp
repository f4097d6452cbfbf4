// DefWindowProcA as the framework relies on it: WM_CLOSE destroys, SC_CLOSE sends WM_CLOSE,
// Alt+F4 becomes SC_CLOSE, WM_ERASEBKGND fills with the class brush, and the text messages
// keep the window's text with the platform's buffer rules, WM_CANCELMODE releases the capture.
#include "conformance_support.h"

#include <cstring>

namespace conformance {
namespace {

// The messages the close tests look at: messagesTo and deliveries are given this set, so
// activation, painting and other traffic around the destruction stays out of the sequences
// compared.
const Messages closing = {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY};

using DefaultProcessing = Conformance;

TEST_F(DefaultProcessing, CloseDestroysTheWindow) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Cleared after creation so the sequence checked holds only what WM_CLOSE causes.
    log.clear();
    // DefWindowProcA answers WM_CLOSE with 0, and the window is already gone when SendMessageA
    // returns, WM_DESTROY before WM_NCDESTROY.
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(log.messagesTo(window, closing), (Messages{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(DefaultProcessing, SystemCloseSendsCloseAtOnce) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    log.clear();
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window)) << "sent, not posted: done before SendMessageA returns";
    EXPECT_EQ(log.messagesTo(window, closing),
              (Messages{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(DefaultProcessing, AProcedureThatKeepsCloseKeepsTheWindow) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The hook makes the recording procedure return 0 for WM_CLOSE instead of passing it on;
    // nullopt leaves every other message to default processing, so SC_CLOSE still sends WM_CLOSE
    // but nothing destroys the window.
    log.answer = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CLOSE) return 0;
        return std::nullopt;
    };
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(DefaultProcessing, AltF4OnAChildClosesTheTopLevelWindow) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND inner = child(window, WS_VISIBLE, 0, 0, 50, 20);
    SetFocus(inner);
    log.clear();
    // What a keyboard makes of Alt+F4: WM_SYSKEYDOWN with the context bit (29) set.
    const LPARAM altDown = 1 | (0x3E << 16) | (LPARAM{1} << 29);
    SendMessageA(inner, WM_SYSKEYDOWN, VK_F4, altDown);
    // Anything posted on the way is delivered before the window is checked.
    pump();
    EXPECT_FALSE(IsWindow(window));
    // Across all windows, the first of the closing messages is the top-level window's
    // WM_SYSCOMMAND, so the key sent to the child reaches the top-level window before anything
    // closes.
    const auto order = log.deliveries(closing);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), (Delivery{window, WM_SYSCOMMAND}));
    EXPECT_EQ(log.messagesTo(window, closing),
              (Messages{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    for (const Logged& entry : log) {
        if (entry.message == WM_SYSCOMMAND) {
            // The low four bits of a WM_SYSCOMMAND wParam are the system's own, so only the rest
            // is compared with SC_CLOSE.
            EXPECT_EQ(entry.wParam & 0xFFF0, SC_CLOSE);
        }
    }
}

TEST_F(DefaultProcessing, F4WithoutAltClosesNothing) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Neither a WM_SYSKEYDOWN without the context bit nor a plain WM_KEYDOWN of F4 leads to
    // SC_CLOSE.
    SendMessageA(window, WM_SYSKEYDOWN, VK_F4, 1 | (0x3E << 16));
    SendMessageA(window, WM_KEYDOWN, VK_F4, 1 | (0x3E << 16));
    pump();
    EXPECT_TRUE(IsWindow(window));
}

// WM_CANCELMODE's default processing releases the mouse capture when the window it is sent to
// holds it, not when another window of the thread (even a child of it) does; a procedure that
// answers the message itself keeps it. Disabling a window sends the message, so a window
// disabled in the middle of a drag lets the mouse go.
TEST_F(DefaultProcessing, CancelModeReleasesTheCaptureOfTheWindowItIsSentTo) {
    enum class Target { Holder, Sibling, Parent };
    struct Case {
        const char* name;
        bool holderCaptures;      // else no window holds the capture
        Target target;            // the window that gets WM_CANCELMODE
        bool answeredByProcedure; // the procedure answers WM_CANCELMODE without DefWindowProcA
        bool byDisabling;         // EnableWindow(FALSE) sends it, else SendMessageA
        bool released;
    };
    // Disabling the holder sends WM_CANCELMODE to it and default processing releases the capture;
    // when the procedure answers the message itself, in two rows, the capture stays with the
    // holder. With nothing captured, released means GetCapture stays null.
    const Case cases[] = {
        {"sent to the holder", true, Target::Holder, false, false, true},
        {"sent to another window", true, Target::Sibling, false, false, false},
        {"sent to the holder's parent", true, Target::Parent, false, false, false},
        {"the holder disabled", true, Target::Holder, false, true, true},
        {"answered by the procedure", true, Target::Holder, true, false, false},
        {"the holder disabled, answering it itself", true, Target::Holder, true, true, false},
        {"nothing captured", false, Target::Holder, false, false, true},
    };
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Fresh windows each row, destroyed with their parent at the row's end, so neither a
        // capture nor a disabled state carries into the next row.
        const HWND parent = child(window, WS_VISIBLE, 0, 0, 200, 50);
        const HWND holder = child(parent, WS_VISIBLE, 0, 0, 50, 20);
        const HWND sibling = child(parent, WS_VISIBLE, 60, 0, 50, 20);
        if (row.holderCaptures) SetCapture(holder);
        ASSERT_EQ(GetCapture(), row.holderCaptures ? holder : nullptr);
        // Set before log.clear and removed right after the message, so the procedure answers only
        // this row's WM_CANCELMODE.
        if (row.answeredByProcedure)
            log.answer = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                if (message == WM_CANCELMODE) return 0;
                return std::nullopt;
            };
        log.clear();
        const HWND cancelled = row.target == Target::Holder    ? holder
                               : row.target == Target::Sibling ? sibling
                                                               : parent;
        if (row.byDisabling)
            EnableWindow(cancelled, FALSE);
        else
            SendMessageA(cancelled, WM_CANCELMODE, 0, 0);
        log.answer = nullptr;
        // Either way exactly one WM_CANCELMODE reaches the target, which shows EnableWindow(FALSE)
        // sends it.
        EXPECT_EQ(log.messagesTo(cancelled, {WM_CANCELMODE}), Messages{WM_CANCELMODE});
        EXPECT_EQ(GetCapture(), row.released ? nullptr : holder);
        // WM_CAPTURECHANGED is expected only when a capture existed and went: in "nothing
        // captured" released is true but the holder had nothing to lose.
        const bool told = row.holderCaptures && row.released;
        EXPECT_EQ(log.messagesTo(holder, {WM_CAPTURECHANGED}),
                  told ? Messages{WM_CAPTURECHANGED} : Messages{});
        // Clears the capture that rows with released false leave behind, before their windows go.
        ReleaseCapture();
        DestroyWindow(parent);
    }
}

// The answers DefWindowProcA gave to the WM_ERASEBKGND messages that painting sent, and
// whether BeginPaint then still asked the window to erase.
struct Erasing {
    // One answer for each WM_ERASEBKGND logged for the window during the paint, in order.
    std::vector<LRESULT> answers;
    // PAINTSTRUCT::fErase as BeginPaint filled it: nonzero when the background was left for the
    // application to erase.
    BOOL stillToErase = FALSE;
};

class Erase : public Conformance {
protected:
    Erasing paintOnce(HWND window) {
        Erasing seen;
        // The hook refers to seen and window by reference, which holds because UpdateWindow sends
        // WM_PAINT before it returns; for the same reason the hook is removed before the function
        // returns.
        log.answer = [&](HWND target, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (target != window || message != WM_PAINT) return std::nullopt;
            PAINTSTRUCT paint{};
            BeginPaint(window, &paint);
            seen.stillToErase = paint.fErase;
            EndPaint(window, &paint);
            return 0;
        };
        // TRUE marks the background for erasing, so BeginPaint sends WM_ERASEBKGND.
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        log.answer = nullptr;
        for (const Logged& entry : log)
            if (entry.window == window && entry.message == WM_ERASEBKGND)
                seen.answers.push_back(entry.answer);
        return seen;
    }
};

TEST_F(Erase, TheClassBrushErasesAndTheAnswerSaysSo) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Painting caused by showing the window is done and cleared first, so the one erase counted is
    // paintOnce's.
    pump();
    log.clear();
    const Erasing seen = paintOnce(window);
    ASSERT_EQ(seen.answers.size(), 1u) << "BeginPaint erases once";
    // A nonzero answer says the class brush erased; BeginPaint then leaves fErase FALSE.
    EXPECT_NE(seen.answers.front(), 0);
    EXPECT_FALSE(seen.stillToErase);
}

LRESULT CALLBACK brushlessProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Erase, WithoutABrushNothingIsErasedAndBeginPaintSaysSo) {
    // Value-initialised, so the class has no background brush.
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = brushlessProc;
    description.hInstance = instance();
    description.lpszClassName = "ConformanceNoBrush";
    ASSERT_NE(RegisterClassExA(&description), 0);
    const HWND window =
        CreateWindowExA(0, "ConformanceNoBrush", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                        100, nullptr, nullptr, instance(), nullptr);
    ASSERT_NE(window, nullptr);
    pump();
    // The erase answer of a brushless class, asked directly during painting.
    LRESULT erased = -1;
    BOOL stillToErase = FALSE;
    InvalidateRect(window, nullptr, TRUE);
    PAINTSTRUCT paint{};
    // BeginPaint's own WM_ERASEBKGND gets 0 from DefWindowProcA for a brushless class, so fErase
    // stays TRUE; the direct call below then shows that answer itself.
    const HDC deviceContext = BeginPaint(window, &paint);
    stillToErase = paint.fErase;
    erased = DefWindowProcA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(deviceContext), 0);
    EndPaint(window, &paint);
    EXPECT_EQ(erased, 0);
    EXPECT_TRUE(stillToErase);
    DestroyWindow(window);
    // UnregisterClassA fails while a window of the class exists, so the window is destroyed first.
    EXPECT_TRUE(UnregisterClassA("ConformanceNoBrush", instance()));
}

TEST_F(DefaultProcessing, TextMessagesKeepTheTextWithTheBufferRules) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW, 485, 125, "Begin");
    // The length excludes the terminating null: 5 for "Begin".
    EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 5);
    EXPECT_EQ(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Velmora")), TRUE);
    EXPECT_EQ(GetWindowTextLengthA(window), 7);

    struct Case {
        WPARAM size;
        LRESULT copied;
        const char* text;
    };
    // The size counts the terminating null and the answer counts characters copied: 8 holds all 7
    // of "Velmora", 4 holds "Vel" and the null, 1 only the null.
    const Case cases[] = {{8, 7, "Velmora"}, {20, 7, "Velmora"}, {4, 3, "Vel"}, {1, 0, ""}};
    for (const Case& row : cases) {
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(SendMessageA(window, WM_GETTEXT, row.size, reinterpret_cast<LPARAM>(buffer)),
                  row.copied)
            << "buffer of " << row.size;
        EXPECT_STREQ(buffer, row.text) << "buffer of " << row.size;
        // The byte just past the given size stays 'x', even for 20, which the 32-byte buffer still
        // covers.
        EXPECT_EQ(buffer[row.size], 'x') << "nothing written past the buffer of " << row.size;
    }
    char untouched[4] = {'x', 'x', 'x', 'x'};
    // A size of 0 writes nothing, not even a null.
    EXPECT_EQ(SendMessageA(window, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(untouched)), 0);
    EXPECT_EQ(untouched[0], 'x') << "a buffer of size 0 gets nothing";

    EXPECT_TRUE(SetWindowTextA(window, ""));
    // Starts as "x" so the empty result has to write the null itself.
    char buffer[8] = "x";
    EXPECT_EQ(GetWindowTextA(window, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

} // namespace
} // namespace conformance
