// The single-line "Edit" class driven through the real queue: keys, Shift selection, the
// clipboard keys, paste limits, the mouse, scrolling, WM_GETTEXT, and the notifications.
#include "control_fixture.h"

#include "core/painting.h"
#include "text/code_page.h"
#include "display/display.h"
#include "drawing/text_measure.h"
#include "drawing/theme.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace controls_test {
namespace {

using namespace win32testing;

// The first name box of the input form: x 16..196, y 24..44; its text starts 3 pixels in.
constexpr int editLeft = 16;
constexpr int textLeft = editLeft + 3;
constexpr int middleY = 34;

// A row near the top of the line box: the caret crosses it, letters without ascenders do not.
int caretRow() {
    const int textTop = 24 + 3 + (14 - platform::textMeasure().metrics().lineHeight) / 2;
    return textTop + 1;
}

class Edits : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        addFocusedEdit();
    }
    // A new box with the default limit, in place of the one there is.
    void addFocusedEdit() {
        if (edit) DestroyWindow(edit);
        edit = add("Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOVSCROLL | ES_AUTOHSCROLL, editLeft,
                   24, 180, 20);
        ASSERT_NE(edit, nullptr);
        SetFocus(edit);
    }
    // Where the caret stands before character `index` of the box's text, in form coordinates.
    int xOf(std::size_t index) {
        return textLeft +
               platform::textMeasure().caretOffsets(platform::codepage::toCharacters(text(edit)))[index];
    }
    HWND edit = nullptr;
};

void shift(const std::function<void()>& keys) {
    withKey(VK_SHIFT, keys);
}

// Edits from a starting text, and the text and selection they leave.
struct EditingCase {
    const char* name;
    std::string before;
    std::function<void()> keys;
    std::string after;
    DWORD selectionStart;
    DWORD selectionEnd;
};

const std::vector<EditingCase>& editingCases() {
    static const std::vector<EditingCase> cases = {
        {"typing", "", [] { typeText("Alice"); }, "Alice", 5, 5},
        {"code page 1252 letters", "", [] { typeText("Zo\xEB"); }, "Zo\xEB", 3, 3},
        {"WM_SETTEXT puts the caret first", "Bob", [] { typeText("x"); }, "xBob", 1, 1},
        {"Backspace", "Alice",
         [] {
             pressKey(VK_END);
             pressKey(VK_BACK);
         },
         "Alic", 4, 4},
        {"Backspace at the start", "Alice", [] { pressKey(VK_BACK); }, "Alice", 0, 0},
        {"Delete", "Alice", [] { pressKey(VK_DELETE); }, "lice", 0, 0},
        {"Delete at the end", "Alice",
         [] {
             pressKey(VK_END);
             pressKey(VK_DELETE);
         },
         "Alice", 5, 5},
        {"Left and typing", "Alice",
         [] {
             pressKey(VK_END);
             pressKey(VK_LEFT);
             pressKey(VK_LEFT);
             typeText("x");
         },
         "Alixce", 4, 4},
        {"Right stops at the end", "ab",
         [] {
             for (int i = 0; i < 4; ++i)
                 pressKey(VK_RIGHT);
         },
         "ab", 2, 2},
        {"Home", "Alice",
         [] {
             pressKey(VK_END);
             pressKey(VK_HOME);
             typeText(">");
         },
         ">Alice", 1, 1},
        {"Shift+Left selects", "Alice",
         [] {
             pressKey(VK_END);
             shift([] {
                 pressKey(VK_LEFT);
                 pressKey(VK_LEFT);
             });
         },
         "Alice", 3, 5},
        {"Shift+Home then typing replaces", "Alice",
         [] {
             pressKey(VK_END);
             shift([] { pressKey(VK_HOME); });
             typeText("Bob");
         },
         "Bob", 3, 3},
        {"Left on a selection moves on from the caret", "Alice",
         [] {
             pressKey(VK_END);
             shift([] {
                 pressKey(VK_LEFT);
                 pressKey(VK_LEFT);
             });
             pressKey(VK_LEFT);
         },
         "Alice", 2, 2},
        {"Right on a selection moves on from the caret", "Alice",
         [] {
             shift([] {
                 pressKey(VK_RIGHT);
                 pressKey(VK_RIGHT);
             });
             pressKey(VK_RIGHT);
         },
         "Alice", 3, 3},
        {"Up and Down move as Left and Right", "Alice",
         [] {
             pressKey(VK_DOWN);
             pressKey(VK_DOWN);
             pressKey(VK_UP);
             shift([] { pressKey(VK_DOWN); });
         },
         "Alice", 1, 2},
        {"Ctrl+Right and Ctrl+Shift+Left go by words", "Anna Lee-Ray",
         [] {
             withKey(VK_CONTROL, [] {
                 pressKey(VK_RIGHT);
                 pressKey(VK_RIGHT);
                 pressKey(VK_RIGHT);
                 shift([] { pressKey(VK_LEFT); });
             });
         },
         "Anna Lee-Ray", 9, 12},
        {"Shift+Delete cuts, Shift+Insert pastes", "Alice",
         [] {
             shift([] {
                 pressKey(VK_RIGHT);
                 pressKey(VK_RIGHT);
                 pressKey(VK_DELETE);
             });
             pressKey(VK_END);
             shift([] { pressKey(VK_INSERT); });
         },
         "iceAl", 5, 5},
        {"Ctrl+Insert copies", "Bob",
         [] {
             pressCtrl('A');
             withKey(VK_CONTROL, [] { pressKey(VK_INSERT); });
             pressKey(VK_END);
             pressCtrl('V');
         },
         "BobBob", 6, 6},
        {"Ctrl+Z undoes the typing, again undoes the undo", "Alice",
         [] {
             pressCtrl('A');
             typeText("Bob");
             pressCtrl('Z');
             pressCtrl('Z');
         },
         "Bob", 0, 3},
        {"Typing inside the run just typed is an undo step of its own", "Alice",
         [] {
             pressKey(VK_END);
             typeText("xyz");
             pressKey(VK_LEFT);
             typeText("q");
             pressCtrl('Z');
         },
         "Alicexyz", 7, 7},
        {"Shift+End, Delete", "Alice",
         [] {
             pressKey(VK_RIGHT);
             shift([] { pressKey(VK_END); });
             pressKey(VK_DELETE);
         },
         "A", 1, 1},
        {"Ctrl+A", "Alice", [] { pressCtrl('A'); }, "Alice", 0, 5},
        {"Ctrl+A, Backspace", "Alice",
         [] {
             pressCtrl('A');
             pressKey(VK_BACK);
         },
         "", 0, 0},
        {"Ctrl+A, Ctrl+C, End, Ctrl+V", "Alice",
         [] {
             pressCtrl('A');
             pressCtrl('C');
             pressKey(VK_END);
             pressCtrl('V');
         },
         "AliceAlice", 10, 10},
        {"Ctrl+X, Ctrl+V, Ctrl+V", "Bob",
         [] {
             pressCtrl('A');
             pressCtrl('X');
             pressCtrl('V');
             pressCtrl('V');
         },
         "BobBob", 6, 6},
        {"Enter, Tab and Escape are not text", "Bob",
         [] {
             pressKey(VK_END);
             // As a program may send them: a key types them only with its own key down.
             win32testing::then([] {
                 for (const char character : {'\r', '\t', '\x1b'})
                     SendMessageA(GetFocus(), WM_CHAR, static_cast<WPARAM>(character), 0);
             });
         },
         "Bob", 3, 3},
    };
    return cases;
}

TEST_F(Edits, KeysEditTheTextAndTheSelection) {
    for (const EditingCase& row : editingCases()) {
        SetFocus(edit);
        SetWindowTextA(edit, row.before.c_str());
        row.keys();
        pump();
        EXPECT_EQ(text(edit), row.after) << row.name;
        EXPECT_EQ(selection(edit), std::make_pair(row.selectionStart, row.selectionEnd))
            << row.name;
    }
}

// A change to the text, the caret or the selection repaints the field inside the border; what
// the box then shows must be what painting it whole shows, to the last pixel: after every edit
// above, in a scrolled line, without the focus, disabled and resized.
TEST_F(Edits, RepaintingWhatChangedShowsWhatAWholePaintShows) {
    auto boxPixels = [this] {
        std::vector<std::uint32_t> pixels;
        for (int y = 24; y < 44; ++y)
            for (int x = editLeft; x < editLeft + 180; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    };
    auto expectAsPaintedWhole = [&](const std::string& name) {
        const std::vector<std::uint32_t> changed = boxPixels();
        InvalidateRect(edit, nullptr, FALSE);
        pump();
        const std::vector<std::uint32_t> whole = boxPixels();
        int differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i)
            differing += changed[i] != whole[i];
        EXPECT_EQ(differing, 0) << name;
    };
    auto check = [&](const std::string& name, const std::string& before,
                     const std::function<void()>& keys) {
        SetWindowTextA(edit, before.c_str());
        pump();
        keys();
        pump();
        expectAsPaintedWhole(name);
    };
    for (const EditingCase& row : editingCases()) {
        SetFocus(edit);
        check(row.name, row.before, row.keys);
    }
    const std::string wide(40, 'W');
    const std::vector<std::pair<std::string, std::function<void()>>> more = {
        {"Backspace after a j",
         [] {
             typeText("aj");
             pressKey(VK_BACK);
         }},
        {"Delete of a T",
         [] {
             typeText("aTe");
             pressKey(VK_LEFT);
             pressKey(VK_LEFT);
             pressKey(VK_DELETE);
         }},
        {"J typed into a word",
         [] {
             typeText("ae");
             pressKey(VK_LEFT);
             typeText("J");
         }},
        {"typing past the right edge", [&] { typeText(wide); }},
        {"Backspace in a scrolled line",
         [&] {
             typeText(wide);
             pressKey(VK_LEFT);
             pressKey(VK_LEFT);
             pressKey(VK_BACK);
         }},
        {"selecting in a scrolled line",
         [&] {
             typeText(wide);
             shift([] {
                 pressKey(VK_LEFT);
                 pressKey(VK_LEFT);
             });
         }},
    };
    for (const auto& [name, keys] : more)
        check(name, "", keys);

    SetFocus(form);
    check("WM_SETTEXT without the focus", "Alice", [this] { SetWindowTextA(edit, "Al"); });
    check("disabled", "Alice", [this] { EnableWindow(edit, FALSE); });
    EnableWindow(edit, TRUE);
    // Moved without repainting: the box still draws its border where its new edge is.
    check("made narrower", "Alice", [this] { MoveWindow(edit, editLeft, 24, 150, 20, FALSE); });
}

// Neither a typed letter nor a moved caret repaints the border.
TEST_F(Edits, ATypedLetterOrAMovedCaretRepaintsTheFieldOnly) {
    const RECT field{editLeft + 1, 25, editLeft + 179, 43};
    auto expectField = [&](const char* what) {
        const RECT area = lastPresentedArea(form);
        EXPECT_EQ(area.left, field.left) << what;
        EXPECT_EQ(area.top, field.top) << what;
        EXPECT_EQ(area.right, field.right) << what;
        EXPECT_EQ(area.bottom, field.bottom) << what;
    };
    pump();
    typeText("e");
    pump();
    expectField("a letter");
    pressKey(VK_LEFT);
    pump();
    expectField("the caret");
}

TEST_F(Edits, ControlCharactersSentDirectlyAreNeverInserted) {
    for (WPARAM character = 0; character < 0x20; ++character)
        if (character != 0x01 && character != 0x03 && character != 0x08 && character != 0x16 &&
            character != 0x18)
            SendMessageA(edit, WM_CHAR, character, 0);
    SendMessageA(edit, WM_CHAR, 0x7F, 0);
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), 0);
}

// Each row pasted twice: from the clipboard with Ctrl+V, and as a terminal's paste, which
// follows the same rules and leaves the program's clipboard as it was.
TEST_F(Edits, PasteKeepsTheFirstLineAndStaysUnderTheLimit) {
    struct Case {
        const char* name;
        std::string pasted;
        int limit; // -1: the default; otherwise sent with EM_LIMITTEXT
        std::string before;
        std::size_t length;
        std::string start;
        int maxTextNotes;
    };
    const std::vector<Case> cases = {
        {"default limit", std::string(40000, 'a'), -1, "", 32767, "aaa", 1},
        {"default limit counts what is there", std::string(40000, 'a'), -1, "Bob", 32767, "Bob", 1},
        {"EM_LIMITTEXT", "defghijklmnop", 10, "abc", 10, "abcdefghij", 1},
        {"fits exactly", "de", 5, "abc", 5, "abcde", 0},
        {"EM_LIMITTEXT 0 lifts the limit", std::string(40000, 'a'), 0, "", 40000, "aaa", 0},
        {"line break", "Bob\r\nAlice", -1, "", 3, "Bob", 0},
        {"line feed", "Zo\xEB\nAnna", -1, "", 3, "Zo\xEB", 0},
        {"nothing before the break", "\r\nAlice", -1, "x", 1, "x", 0},
        {"a tab is kept", "Ro\tmeo", -1, "", 6, "Ro\tmeo", 0},
        {"a huge paste into a full box", std::string(1 << 20, 'b'), 4, "abcd", 4, "abcd", 1},
    };
    for (const bool fromTerminal : {false, true}) {
        addFocusedEdit();
        for (const Case& row : cases) {
            SCOPED_TRACE(std::string(row.name) + (fromTerminal ? ", a terminal's paste" : ""));
            log.clear();
            SetWindowTextA(edit, row.before.c_str());
            if (row.limit >= 0) SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(row.limit), 0);
            // The display holds UTF-8; the box reads it in the code page.
            platform::display().setClipboardText(
                platform::codepage::toUtf8(fromTerminal ? "the program's" : row.pasted));
            pressKey(VK_END);
            if (fromTerminal)
                paste(row.pasted);
            else
                pressCtrl('V');
            pump();
            EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(row.length));
            EXPECT_EQ(text(edit).substr(0, row.start.size()), row.start);
            EXPECT_EQ(count(EN_MAXTEXT), row.maxTextNotes);
            if (fromTerminal) {
                EXPECT_EQ(platform::display().clipboardText(), "the program's");
            }
        }
    }
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 4);
    // WM_SETTEXT is not bound by the limit; only what the user enters is.
    EXPECT_TRUE(SetWindowTextA(edit, "longer than four"));
    EXPECT_EQ(text(edit), "longer than four");
}

TEST_F(Edits, ClipboardMessagesWorkWithoutTheKeyboard) {
    SetWindowTextA(edit, "Ren\xE9"
                         "e");
    SendMessageA(edit, EM_SETSEL, 0, 3);
    SendMessageA(edit, WM_COPY, 0, 0);
    EXPECT_EQ(platform::display().clipboardText(), "Ren");
    SendMessageA(edit, EM_SETSEL, 3, 3);
    SendMessageA(edit, WM_COPY, 0, 0);
    EXPECT_EQ(platform::display().clipboardText(), "Ren") << "an empty selection copies nothing";
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CUT, 0, 0);
    EXPECT_EQ(text(edit), "");
    SendMessageA(edit, WM_PASTE, 0, 0);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(text(edit), "Ren\xE9"
                          "eRen\xE9"
                          "e");
}

// What a buffer of each size gets is the platform's (tests/conformance); no buffer at all,
// which the platform leaves undefined, is harmless here.
TEST_F(Edits, GetTextIntoNoBufferCopiesNothing) {
    SetWindowTextA(edit, "Alice");
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, 10, 0), 0);
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), 5);
}

TEST_F(Edits, NotificationsReachTheParentWithNonZeroCodes) {
    const HWND other = add("Edit", "", WS_TABSTOP, 277, 24, 180, 20);
    log.clear();
    struct Case {
        const char* name;
        std::function<void()> action;
        std::vector<int> codes;
    };
    const std::vector<Case> cases = {
        {"typing", [] { typeText("a"); }, {EN_UPDATE, EN_CHANGE}},
        {"Backspace", [] { pressKey(VK_BACK); }, {EN_UPDATE, EN_CHANGE}},
        {"Backspace with nothing to delete", [] { pressKey(VK_BACK); }, {}},
        {"caret keys",
         [] {
             pressKey(VK_HOME);
             pressKey(VK_END);
         },
         {}},
        {"WM_SETTEXT", [this] { SetWindowTextA(edit, "Bob"); }, {EN_UPDATE, EN_CHANGE}},
        {"focus away", [other] { SetFocus(other); }, {EN_KILLFOCUS, EN_SETFOCUS}},
        {"focus back", [this] { SetFocus(edit); }, {EN_KILLFOCUS, EN_SETFOCUS}},
    };
    for (const Case& row : cases) {
        log.clear();
        row.action();
        pump();
        std::vector<int> codes;
        for (const Command& command : commands()) {
            codes.push_back(command.code);
            EXPECT_NE(command.code, BN_CLICKED) << row.name;
            EXPECT_EQ(command.id, 0) << row.name;
        }
        EXPECT_EQ(codes, row.codes) << row.name;
    }
}

TEST_F(Edits, AHandlerMayDestroyTheBoxItWasToldAbout) {
    onCommand = [](const Command& command) {
        if (command.code == EN_UPDATE) DestroyWindow(command.control);
    };
    typeText("ab");
    pump();
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(count(EN_CHANGE), 0);
}

TEST_F(Edits, MouseClickDragAndDoubleClickPlaceTheCaretAndSelect) {
    SetWindowTextA(edit, "Anna  Zo\xEB");
    struct Case {
        const char* name;
        std::function<void()> input;
        DWORD selectionStart;
        DWORD selectionEnd;
    };
    const std::vector<Case> cases = {
        {"click before a character", [this] { click(form, xOf(2) + 1, middleY); }, 2, 2},
        {"click in the margin", [this] { click(form, editLeft + 1, middleY); }, 0, 0},
        {"click past the text", [this] { click(form, 190, middleY); }, 9, 9},
        {"drag",
         [this] {
             mouseDown(form, xOf(1), middleY);
             mouseMove(form, xOf(4), middleY);
             mouseUp(form, xOf(4), middleY);
         },
         1, 4},
        {"drag leftwards",
         [this] {
             mouseDown(form, xOf(8), middleY);
             mouseMove(form, xOf(6), middleY);
             mouseMove(form, 5, middleY);
             mouseUp(form, 5, middleY);
         },
         0, 8},
        {"Shift+click extends",
         [this] {
             click(form, xOf(1), middleY);
             shift([this] { click(form, xOf(3), middleY); });
         },
         1, 3},
        {"double click on a word", [this] { doubleClick(form, xOf(7) + 2, middleY); }, 6, 9},
        {"double click on spaces takes the word before them",
         [this] { doubleClick(form, xOf(4) + 2, middleY); }, 0, 6},
    };
    for (const Case& row : cases) {
        SetFocus(form);
        row.input();
        pump();
        EXPECT_EQ(selection(edit), std::make_pair(row.selectionStart, row.selectionEnd))
            << row.name;
        EXPECT_EQ(GetFocus(), edit) << row.name;
        EXPECT_EQ(GetCapture(), nullptr) << row.name;
    }
}

TEST_F(Edits, LongTextScrollsSoTheCaretStaysInTheBox) {
    typeText(std::string(60, 'm'));
    pump();
    // "m" has no ascender, so at the caret row only the caret is dark.
    const int boxRight = editLeft + 180 - 1;
    int caretX = -1;
    for (int x = textLeft; x < boxRight; ++x)
        if (pixel(x, caretRow()) == rgb(platform::theme::text)) caretX = x;
    EXPECT_GT(caretX, boxRight - 10) << "typing keeps the caret at the right edge";
    // A click near the right edge lands near the end of the text, not in its first half.
    click(form, boxRight - 4, middleY);
    pump();
    EXPECT_GT(selection(edit).first, 55u);
    pressKey(VK_HOME);
    click(form, boxRight - 4, middleY);
    pump();
    EXPECT_LT(selection(edit).first, 30u) << "Home scrolled back to the start";
}

TEST_F(Edits, CaretShowsOnlyWhileFocused) {
    SetWindowTextA(edit, "Bob");
    SendMessageA(edit, EM_SETSEL, 3, 3);
    const int caretX = xOf(3);
    pump();
    EXPECT_EQ(pixel(caretX, caretRow()), rgb(platform::theme::text));
    SetFocus(form);
    pump();
    EXPECT_EQ(pixel(caretX, caretRow()), rgb(platform::theme::editField));
    EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0), 0x89);
}

// The display is told where the caret is drawn (an input method composes there), in the
// top-level window's client area, as it moves and scrolls; and that there is none once the box
// has lost the focus.
TEST_F(Edits, TheDisplayIsToldWhereTheCaretIsDrawn) {
    auto shownCaret = [this] {
        RECT caret{};
        return shownTextCaret(form, &caret) ? std::optional<RECT>(caret) : std::nullopt;
    };
    auto drawnAt = [this](const RECT& caret) {
        return caret.right - caret.left == 1 && caret.top <= caretRow() &&
               caret.bottom > caretRow() &&
               pixel(caret.left, caretRow()) == rgb(platform::theme::text);
    };
    SetWindowTextA(edit, "Bob");
    SendMessageA(edit, EM_SETSEL, 3, 3);
    pump();
    ASSERT_TRUE(shownCaret());
    EXPECT_EQ(shownCaret()->left, xOf(3));
    EXPECT_TRUE(drawnAt(*shownCaret()));
    pressKey(VK_HOME);
    pump();
    EXPECT_EQ(shownCaret()->left, xOf(0));
    EXPECT_TRUE(drawnAt(*shownCaret()));
    typeText(std::string(60, 'm'));
    pump();
    EXPECT_LT(shownCaret()->left, editLeft + 180)
        << "scrolled: inside the box, not at x " << xOf(60) << " of the whole text";
    EXPECT_TRUE(drawnAt(*shownCaret()));
    SetFocus(form);
    pump();
    EXPECT_FALSE(shownCaret());
    SetFocus(edit);
    pump();
    EXPECT_TRUE(shownCaret());
}

// The box draws the frame WS_BORDER asked for, inside its rectangle; without it only the
// field shows, and the text starts nearer the edge.
TEST_F(Edits, TheBorderShowsOnlyWhenAskedFor) {
    using platform::theme::accent;
    using platform::theme::editField;
    const HWND plain = add("Edit", "", WS_TABSTOP | ES_AUTOHSCROLL, editLeft, 60, 180, 20);
    ASSERT_NE(plain, nullptr);
    pump();
    // The bordered box has the focus, which colours its border.
    EXPECT_EQ(pixel(editLeft, middleY), rgb(accent)) << "the bordered box's left edge";
    EXPECT_EQ(pixel(editLeft + 179, middleY), rgb(accent));
    EXPECT_EQ(pixel(editLeft + 90, 24), rgb(accent)) << "its top edge";
    for (const auto& [x, y] : {std::pair{editLeft, 70}, std::pair{editLeft + 179, 70},
                               std::pair{editLeft + 90, 60}, std::pair{editLeft + 90, 79}})
        EXPECT_EQ(pixel(x, y), rgb(editField)) << "no border at " << x << ", " << y;
    EXPECT_EQ(pixel(editLeft - 1, 70), rgb(GetSysColor(COLOR_BTNFACE))) << "nothing outside";
}

// Typing that arrives faster than it is handled (a burst, a paste without bracketing) costs
// what is typed: each character is measured once, and the box is painted once, when no input
// waits any more (that paint is counted, not timed). So the last characters of a
// 32,000-character burst cost about what the first did; measuring the whole text again for
// each character made them cost about a hundred times as much. The bound is far
// from both, for a loaded machine and the sanitizers. (Figures: burstOfTypingIntoAnEditBox
// in bench/.)
TEST_F(Edits, ABurstOfTypingCostsWhatIsTypedAndPaintsOnce) {
    using Clock = std::chrono::steady_clock;
    // The fastest of five runs of 200 characters: a run that the machine interrupted (it is
    // shared) does not count.
    auto fastestOfFive = [this] {
        auto fastest = Clock::duration::max();
        for (int chunk = 0; chunk < 5; ++chunk) {
            const auto start = Clock::now();
            // As the queue hands the box characters that wait, one after another.
            for (int i = 0; i < 200; ++i)
                SendMessageA(edit, WM_CHAR, 'a' + i % 26, 0);
            fastest = std::min(fastest, Clock::now() - start);
        }
        return fastest;
    };
    Clock::duration first = Clock::duration::max();
    Clock::duration last = Clock::duration::max();
    for (int run = 0; run < 3; ++run) {
        SetWindowTextA(edit, "");
        pump();
        first = std::min(first, fastestOfFive());
        for (int i = 0; i < 30000; ++i)
            SendMessageA(edit, WM_CHAR, 'a' + i % 26, 0);
        last = std::min(last, fastestOfFive());
        int paints = 0;
        win32testing::pump(form, [&](const MSG& message) {
            paints += message.hwnd == edit && message.message == WM_PAINT;
        });
        EXPECT_EQ(GetWindowTextLengthA(edit), 32000);
        EXPECT_EQ(paints, 1);
    }
    EXPECT_LT(last, first * 8) << std::chrono::duration<double, std::micro>(first).count()
                               << " us for 200 characters at the start, "
                               << std::chrono::duration<double, std::micro>(last).count()
                               << " us at the end";
}

} // namespace
} // namespace controls_test
