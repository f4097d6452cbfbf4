// The single-line "Edit" class: its text buffer rules, the text limit, the selection, what
// ES_AUTOHSCROLL and WS_BORDER do, and the notifications its parent gets. Typing is WM_CHAR
// sent to the control, as TranslateMessage would make it from a key.
#include "conformance_support.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace conformance {
namespace {

// The style the framework gives every edit box.
constexpr DWORD formStyle = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOVSCROLL | ES_AUTOHSCROLL;

class Edit : public ControlTest {
protected:
    // Makes an Edit child of the form at (16, 24), pumps, then clears the log, so what a test
    // checks leaves out the messages from creating the box.
    HWND edit(DWORD style, const char* text = "", int width = 180, int height = 20) {
        const HWND box = control(form, "Edit", text, style, 16, 24, width, height);
        pump();
        log.clear();
        return box;
    }
    // Sends each character as WM_CHAR with lParam 1, a repeat count of one; the cast through
    // unsigned char keeps bytes above 0x7F from being sign-extended into wParam.
    static void type(HWND box, const std::string& characters) {
        for (const char character : characters)
            SendMessageA(box, WM_CHAR, static_cast<unsigned char>(character), 1);
    }
};

TEST_F(Edit, GetTextCopiesWhatFitsWithItsTerminatingZero) {
    const HWND box = edit(formStyle, "Alice");
    // size is the WM_GETTEXT buffer size, which counts room for the terminating zero; copied is
    // the expected return, which does not count it.
    struct Case {
        WPARAM size;
        LRESULT copied;
        const char* text;
    };
    // For example, size 3 leaves room for "Al" and the zero, so 2 comes back; size 1 holds only
    // the zero, so nothing is copied and 0 comes back.
    const Case cases[] = {{6, 5, "Alice"}, {255, 5, "Alice"}, {3, 2, "Al"}, {1, 0, ""}};
    for (const Case& row : cases) {
        char buffer[300];
        // Filling the buffer with 'x' makes any byte written past the terminating zero show up in
        // the check below.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(SendMessageA(box, WM_GETTEXT, row.size, reinterpret_cast<LPARAM>(buffer)),
                  row.copied)
            << "buffer of " << row.size;
        EXPECT_STREQ(buffer, row.text) << "buffer of " << row.size;
        // buffer[copied] holds the terminating zero, so buffer[copied + 1] is the first byte that
        // must be left alone.
        EXPECT_EQ(buffer[row.copied + 1], 'x')
            << "nothing written past the terminating zero, buffer of " << row.size;
    }
    char untouched[4] = {'x', 'x', 'x', 'x'};
    // With a size of 0 the call returns 0 and writes no byte at all, not even a zero.
    EXPECT_EQ(SendMessageA(box, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(untouched)), 0);
    EXPECT_EQ(untouched[0], 'x') << "a buffer of size 0 gets nothing";
    EXPECT_EQ(SendMessageA(box, WM_GETTEXTLENGTH, 0, 0), 5);
}

TEST_F(Edit, ALongTextIsReadUpToTheBuffer) {
    const HWND box = edit(formStyle);
    const std::string longName(300, 'a');
    EXPECT_EQ(SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longName.c_str())), TRUE);
    char buffer[255];
    // A 255-byte buffer takes 254 letters and the zero, yet the length below is still 300:
    // WM_SETTEXT stored the whole text, and only the read is cut short.
    EXPECT_EQ(SendMessageA(box, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 254);
    EXPECT_EQ(std::string(buffer), std::string(254, 'a'));
    EXPECT_EQ(GetWindowTextLengthA(box), 300);
}

TEST_F(Edit, TheDefaultLimitIs32767) {
    WINE_DIFFERENCE("Wine's edit box starts with a limit of 30000; EM_LIMITTEXT's documentation "
                    "gives 32,767 before any EM_LIMITTEXT");
    const HWND box = edit(formStyle);
    // The box has never had EM_LIMITTEXT sent to it, so this reads the starting limit.
    EXPECT_EQ(SendMessageA(box, EM_GETLIMITTEXT, 0, 0), 32767);
}

TEST_F(Edit, ALimitStopsTypingButNotSetText) {
    const HWND box = edit(formStyle);
    SendMessageA(box, EM_LIMITTEXT, 5, 0);
    EXPECT_EQ(SendMessageA(box, EM_GETLIMITTEXT, 0, 0), 5);
    // Nine letters are typed against a limit of 5, so only "Alexa" stays and the refusals raise
    // EN_MAXTEXT.
    type(box, "Alexandra");
    EXPECT_EQ(text(box), "Alexa");
    const auto codes = notifications();
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
    EXPECT_TRUE(SetWindowTextA(box, "Alexandra"));
    EXPECT_EQ(text(box), "Alexandra") << "the limit is for the user only";
    // A limit of 0 does not mean "no text": EM_GETLIMITTEXT then reports 0x7FFFFFFE.
    SendMessageA(box, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessageA(box, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(Edit, TypingNotifiesUpdateThenChange) {
    const HWND box = edit(formStyle);
    type(box, "A");
    // One typed letter yields exactly these two codes, in this order, with no others.
    EXPECT_EQ(notifications(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    // Each logged WM_COMMAND carries the control id in the low word of wParam and the sending
    // box's handle in lParam.
    for (const auto& [wParam, lParam] : log.commands()) {
        EXPECT_EQ(LOWORD(wParam), 0) << "the form's edit boxes have id 0";
        EXPECT_EQ(lParam, reinterpret_cast<LPARAM>(box));
    }
    EXPECT_EQ(text(box), "A");
}

TEST_F(Edit, SetTextNotifiesChange) {
    const HWND box = edit(formStyle);
    SetWindowTextA(box, "Bob");
    const auto codes = notifications();
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_CHANGE), codes.end());
    // After WM_SETTEXT both ends of the selection are 0, even though the text is three letters
    // long.
    EXPECT_EQ(selection(box), std::make_pair(DWORD{0}, DWORD{0})) << "the caret goes to the start";
}

TEST_F(Edit, FocusNotifiesTheParent) {
    const HWND box = edit(formStyle);
    const HWND other = edit(formStyle);
    // Moving the focus from box to other must notify in order: box gains focus, box loses it, then
    // other gains it.
    SetFocus(box);
    SetFocus(other);
    std::vector<std::pair<WORD, LPARAM>> seen;
    // The notification code sits in the high word of wParam; lParam tells which box sent it.
    for (const auto& [wParam, lParam] : log.commands())
        seen.emplace_back(HIWORD(wParam), lParam);
    EXPECT_EQ(seen, (std::vector<std::pair<WORD, LPARAM>>{
                        {EN_SETFOCUS, reinterpret_cast<LPARAM>(box)},
                        {EN_KILLFOCUS, reinterpret_cast<LPARAM>(box)},
                        {EN_SETFOCUS, reinterpret_cast<LPARAM>(other)}}));
}

TEST_F(Edit, SelectionIsSetClampedAndRead) {
    const HWND box = edit(formStyle, "Alice");
    struct Case {
        WPARAM start;
        LPARAM end;
        DWORD selectedStart;
        DWORD selectedEnd;
    };
    // Rows show an end of -1 meaning the end of the text, reversed ends swapped, and ends past the
    // 5-letter text clamped to 5.
    const Case cases[] = {
        {1, 3, 1, 3},  {0, -1, 0, 5},  {3, 1, 1, 3}, // reversed: normalised when read
        {2, 99, 2, 5}, {99, 99, 5, 5},
    };
    for (const Case& row : cases) {
        SendMessageA(box, EM_SETSEL, row.start, row.end);
        EXPECT_EQ(selection(box), std::make_pair(row.selectedStart, row.selectedEnd))
            << row.start << ", " << row.end;
        // EM_GETSEL packs the start in the low word and the end in the high word.
        EXPECT_EQ(SendMessageA(box, EM_GETSEL, 0, 0), MAKELONG(row.selectedStart, row.selectedEnd));
    }
    SendMessageA(box, EM_SETSEL, 1, 3);
    // The selection 1..3 is set first so that dropping it with a start of -1 has something to
    // undo.
    SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    const auto [start, end] = selection(box);
    EXPECT_EQ(start, end) << "a start of -1 drops the selection";
    EXPECT_TRUE(notifications().empty()) << "selecting changes no text";
}

TEST_F(Edit, TypingReplacesTheSelection) {
    const HWND box = edit(formStyle, "Alice");
    // Everything is selected, so the first typed letter replaces "Alice" and leaves the caret
    // after the two new letters.
    SendMessageA(box, EM_SETSEL, 0, -1);
    type(box, "Bo");
    EXPECT_EQ(text(box), "Bo");
    EXPECT_EQ(selection(box), std::make_pair(DWORD{2}, DWORD{2}));
    type(box, "\b");
    EXPECT_EQ(text(box), "B") << "Backspace deletes the character before the caret";
}

TEST_F(Edit, AnswersItsDialogCode) {
    const HWND box = edit(formStyle);
    EXPECT_EQ(SendMessageA(box, WM_GETDLGCODE, 0, 0),
              DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

// ---- styles --------------------------------------------------------------------------------

// The edit box takes WS_BORDER for itself: it draws the border inside its client area, and
// the style it shows afterwards no longer carries the flag.
TEST_F(Edit, TheBoxKeepsItsBorderToItself) {
    const HWND bordered = edit(formStyle);
    RECT client{};
    GetClientRect(bordered, &client);
    EXPECT_EQ(client.right, 180);
    EXPECT_EQ(client.bottom, 20);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(bordered, GWL_STYLE));
    EXPECT_EQ(style & WS_BORDER, 0u);
    // Besides losing WS_BORDER, the style must still hold WS_CHILD and every other form style bit
    // unchanged.
    EXPECT_EQ(style & ~WS_BORDER, WS_CHILD | (formStyle & ~WS_BORDER)) << "the rest is kept";
    EXPECT_EQ(GetWindowLongA(bordered, GWL_EXSTYLE), 0);
    const HWND plain = edit(formStyle & ~WS_BORDER);
    GetClientRect(plain, &client);
    // With or without WS_BORDER, the client area has the full 180 by 20 size of the window.
    EXPECT_EQ(client.right, 180);
    EXPECT_EQ(client.bottom, 20);
}

// The width decides, not a count: the fonts differ between implementations, so the test asks
// what follows from a width limit whatever the font. A box twice as wide takes about twice
// as many letters, and one takes more narrow letters than wide ones.
TEST_F(Edit, WithoutAutoScrollTypingStopsAtTheBoxsWidth) {
    // ES_AUTOHSCROLL is left out, so the box's width limits what can be typed.
    constexpr DWORD style = WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    // Types 60 copies of one letter into a fresh box of the given width, returns how many stayed,
    // and destroys the box so the next probe starts clean.
    auto keptOf = [&](char letter, int width) {
        const HWND box = edit(style, "", width, 20);
        type(box, std::string(60, letter));
        const std::size_t kept = text(box).size();
        DestroyWindow(box);
        return kept;
    };
    const std::size_t wide = keptOf('W', 60);
    const std::size_t twiceAsWide = keptOf('W', 120);
    EXPECT_GT(wide, 0u);
    EXPECT_GT(twiceAsWide, wide);
    // The upper bound is twice the narrow count plus two; for instance a wide count of 5 allows up
    // to 12.
    EXPECT_LE(twiceAsWide, 2 * wide + 2) << wide << " in 60 pixels";
    EXPECT_GT(keptOf('i', 60), wide) << "narrow letters: more of them";

    const HWND box = edit(style, "", 60, 20);
    const std::string typed(40, 'W');
    type(box, typed);
    const std::string kept = text(box);
    // The same width and letter as the first probe must keep the same number of letters.
    EXPECT_EQ(kept.size(), wide);
    const auto codes = notifications();
    // Each refused letter raises its own EN_MAXTEXT, so the count is 40 typed minus the number
    // kept.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT),
              static_cast<std::ptrdiff_t>(typed.size() - wide))
        << "each refused letter is told";
    // What fits still fits: deleting one character makes room for one more.
    type(box, "\bW");
    EXPECT_EQ(text(box), kept);
    EXPECT_TRUE(SetWindowTextA(box, typed.c_str()));
    EXPECT_EQ(text(box), typed) << "WM_SETTEXT is not typing";
}

// An undo brings text in as typing does: without ES_AUTOHSCROLL, only what the box's width
// holds (the box made narrower since the change), told with EN_MAXTEXT.
TEST_F(Edit, WithoutAutoScrollAnUndoPutsBackWhatTheWidthHolds) {
    constexpr DWORD style = WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    const std::string typed(40, 'W');
    // Measures how many of the 40 letters a 60-pixel box holds, for comparison after the undo.
    const HWND narrow = edit(style, "", 60, 20);
    type(narrow, typed);
    const std::string narrowHolds = text(narrow);
    DestroyWindow(narrow);
    const HWND box = edit(style, "", 120, 20);
    type(box, typed);
    ASSERT_GT(text(box).size(), narrowHolds.size());
    // Replacing the whole long text with "i" puts that long text into the undo buffer.
    SendMessageA(box, EM_SETSEL, 0, -1);
    type(box, "i");
    // The box is shrunk to the narrow width only after the change, so the undo must fit the
    // restored text to the new width.
    MoveWindow(box, 16, 24, 60, 20, TRUE);
    // Clearing the log here limits the checked notifications to those of the undo.
    log.clear();
    EXPECT_EQ(SendMessageA(box, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(text(box), narrowHolds);
    // The undo selects the text it brought back, from 0 to its length.
    EXPECT_EQ(selection(box), std::make_pair(DWORD{0}, static_cast<DWORD>(narrowHolds.size())));
    const auto codes = notifications();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), EN_MAXTEXT);
    // A second EM_UNDO swaps back, restoring the "i" that the first undo replaced.
    SendMessageA(box, EM_UNDO, 0, 0);
    EXPECT_EQ(text(box), "i") << "undoing the undo";
}

TEST_F(Edit, WithAutoScrollTheTextScrollsOn) {
    const HWND box = edit(WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "", 60, 20);
    const std::string typed(40, 'W');
    type(box, typed);
    EXPECT_EQ(text(box), typed);
    const auto codes = notifications();
    // With ES_AUTOHSCROLL all 40 letters are kept, no EN_MAXTEXT is raised, and the caret ends
    // after the last letter.
    EXPECT_EQ(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
    EXPECT_EQ(selection(box), std::make_pair(DWORD{40}, DWORD{40}));
}

} // namespace
} // namespace conformance
