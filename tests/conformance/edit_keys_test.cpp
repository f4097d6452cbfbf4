// The single-line "Edit" class under the keys a person edits a name with: caret and word
// moves, Shift and Ctrl with them, Backspace and Delete, undo, the clipboard keys, and the
// double click. Each key goes the way a message loop sends it: the modifiers in the thread's
// key state, WM_KEYDOWN through TranslateMessage, its character (if any) dispatched, WM_KEYUP.
#include "conformance_support.h"

#include <sstream>
#include <string>

namespace conformance {
namespace {

// The style of the form's name boxes, used for the tested box and the scratch box alike.
constexpr DWORD formStyle = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOVSCROLL | ES_AUTOHSCROLL;

// One key as the tests name it; its modifiers are held down only while it is pressed.
struct Key {
    UINT virtualKey;
    bool control = false;
    bool shift = false;
};

// Replaces the whole thread key state, starting from every key up, rather than changing these
// entries alone; 0x80 is the down bit GetKeyState reports, set on both the generic and the
// left-hand codes.
void setModifiers(bool control, bool shift) {
    BYTE keys[256] = {};
    keys[VK_CONTROL] = keys[VK_LCONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
}

// "Left", "C+Left" (Ctrl), "S+Left" (Shift), "CS+Left"; "C+Z" for a letter with Ctrl;
// anything in quotes is typed as characters: 'Ann'; "@170" is a click 170 pixels into the box.
std::vector<std::string> words(const std::string& keys) {
    // Splits on whitespace; a word opening with a quote takes the following words until one ends
    // with a quote, rejoined with single spaces, so "'Ann  Lee' Left" gives "'Ann Lee'" and
    // "Left". The size check keeps a lone quote from closing itself; an unclosed quote runs to the
    // end of the input.
    std::vector<std::string> result;
    std::istringstream in(keys);
    std::string word;
    while (in >> word) {
        if (word.front() == '\'') {
            while (word.size() < 2 || word.back() != '\'') {
                std::string more;
                if (!(in >> more)) break;
                word += " " + more;
            }
        }
        result.push_back(word);
    }
    return result;
}

Key keyNamed(const std::string& word) {
    Key key{};
    std::string name = word;
    // Only a '+' with something after it separates modifiers, so "+" alone is the plus key; the
    // modifier letters may come in either order, "CS" or "SC".
    if (const auto plus = word.find('+'); plus != std::string::npos && plus + 1 < word.size()) {
        const std::string modifiers = word.substr(0, plus);
        key.control = modifiers.find('C') != std::string::npos;
        key.shift = modifiers.find('S') != std::string::npos;
        name = word.substr(plus + 1);
    }
    const std::pair<const char*, UINT> names[] = {
        {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP},
        {"Down", VK_DOWN}, {"Home", VK_HOME},   {"End", VK_END},
        {"Back", VK_BACK}, {"Del", VK_DELETE},  {"Ins", VK_INSERT}};
    for (const auto& [known, virtualKey] : names)
        if (name == known) key.virtualKey = virtualKey;
    // A single character uses its own code: "C+Z" gives 'Z', which is also the virtual-key code of
    // the Z key. An unknown longer name leaves virtualKey 0.
    if (!key.virtualKey && name.size() == 1) key.virtualKey = static_cast<UINT>(name[0]);
    return key;
}

void press(HWND box, const Key& key) {
    // The modifiers are set before TranslateMessage and the dispatch, since both the translation
    // and the box read the key state while the key is down.
    setModifiers(key.control, key.shift);
    const MSG down{box, WM_KEYDOWN, key.virtualKey, 1, 0, {}};
    // TranslateMessage posts any character the key makes; the loop below takes only the box's
    // WM_CHAR messages and dispatches them between the key's down and up.
    TranslateMessage(&down);
    DispatchMessageA(&down);
    MSG character;
    while (PeekMessageA(&character, box, WM_CHAR, WM_CHAR, PM_REMOVE))
        DispatchMessageA(&character);
    // Bits 30 and 31 set: the key was down and is being released, as a real WM_KEYUP has.
    const MSG up{box, WM_KEYUP, key.virtualKey, 1 | (LPARAM{3} << 30), 0, {}};
    DispatchMessageA(&up);
    setModifiers(false, false);
}

// Sends WM_CHAR directly, with no key message and no modifier state; the unsigned char cast keeps
// bytes above 127 from becoming negative character codes.
void typeCharacters(HWND box, const std::string& characters) {
    for (const char character : characters)
        SendMessageA(box, WM_CHAR, static_cast<unsigned char>(character), 1);
}

void click(HWND box, int x) {
    // A y of 10 falls inside the 20-pixel-high box; x is in the box's client coordinates.
    const LPARAM at = MAKELPARAM(x, 10);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(box, WM_LBUTTONUP, 0, at);
}

// "'xy' Left C+Z" types x and y as characters, presses Left, then Ctrl+Z; "@170" clicks at x 170.
void play(HWND box, const std::string& keys) {
    for (const std::string& word : words(keys)) {
        if (word.front() == '\'')
            typeCharacters(box, word.substr(1, word.size() - 2));
        else if (word.front() == '@')
            click(box, std::stoi(word.substr(1)));
        else
            press(box, keyNamed(word));
    }
}

// The clipboard, through a second box: what it copies is there, what it pastes was there.
void putOnClipboard(HWND scratch, const std::string& content) {
    // Selects all (0 to -1) and copies, so the clipboard holds exactly content; the scratch box's
    // own text is overwritten.
    SetWindowTextA(scratch, content.c_str());
    SendMessageA(scratch, EM_SETSEL, 0, -1);
    SendMessageA(scratch, WM_COPY, 0, 0);
}

std::string clipboard(HWND scratch) {
    // Emptied first so the box's text afterwards is exactly what the paste inserted.
    SetWindowTextA(scratch, "");
    SendMessageA(scratch, WM_PASTE, 0, 0);
    return text(scratch);
}

class EditKeys : public ControlTest {
protected:
    void TearDown() override {
        setModifiers(false, false);
        ControlTest::TearDown();
    }
    // Creates the scratch box before the tested one, so a second call in one test would leave two
    // scratch boxes; the box gets the focus and the log is cleared, so each test's log starts
    // empty.
    HWND edit(const char* initial) {
        scratch = control(form, "Edit", "", formStyle, 277, 24, 180, 20);
        const HWND box = control(form, "Edit", initial, formStyle, 16, 24, 180, 20);
        SetFocus(box);
        pump();
        log.clear();
        return box;
    }
    HWND scratch = nullptr;
};

// A row: the text, a selection set by EM_SETSEL(anchor, caret), the keys, and the text and
// the selection (start, end) afterwards.
struct KeyCase {
    const char* text;
    int anchor;
    int caret;
    const char* keys;
    const char* after;
    DWORD start;
    DWORD end;
};

void check(HWND box, const KeyCase& row) {
    // SetWindowTextA also empties the undo buffer, as
    // UndoMessagesAnswerWhetherThereIsSomethingToUndo checks, so each row starts with no undo
    // history from the row before.
    SetWindowTextA(box, row.text);
    // EM_SETSEL(anchor, caret) leaves the caret at the second value: "Alice" 5-1 then Right gives
    // 2-2 and Left 0-0, moving from the caret at 1 rather than from either end.
    SendMessageA(box, EM_SETSEL, row.anchor, row.caret);
    play(box, row.keys);
    const std::string where = std::string("\"") + row.text + "\" " + std::to_string(row.anchor) +
                              "-" + std::to_string(row.caret) + " then " + row.keys;
    EXPECT_EQ(text(box), row.after) << where;
    EXPECT_EQ(selection(box), std::make_pair(row.start, row.end)) << where;
}

TEST_F(EditKeys, CaretKeysMoveAndSelect) {
    const HWND box = edit("");
    // In a single-line box Up and Down move like Left and Right: from 5, Up gives 4, and two
    // Shift+Downs from 2 select 2 to 4. Without Shift an arrow collapses the selection by moving
    // from the caret: 0-5 then Left gives 4-4.
    const KeyCase cases[] = {
        {"Alice", 5, 5, "Left", "Alice", 4, 4},
        {"Alice", 5, 5, "Up", "Alice", 4, 4},
        {"Alice", 0, 0, "Down Down", "Alice", 2, 2},
        {"Alice", 2, 2, "S+Up", "Alice", 1, 2},
        {"Alice", 2, 2, "S+Down S+Down", "Alice", 2, 4},
        {"Alice", 0, 0, "End S+Home", "Alice", 0, 5},
        {"Alice", 0, 5, "Left", "Alice", 4, 4},
        {"Alice", 0, 5, "Right", "Alice", 5, 5},
        {"Alice", 5, 1, "Right", "Alice", 2, 2},
        {"Alice", 5, 1, "Left", "Alice", 0, 0},
        {"Alice", 1, 4, "Left", "Alice", 3, 3},
        {"Alice", 1, 4, "Right", "Alice", 5, 5},
        {"Alice", 0, 5, "Home", "Alice", 0, 0},
        {"Alice", 0, 0, "S+Right S+Right S+Left", "Alice", 0, 1},
    };
    for (const KeyCase& row : cases)
        check(box, row);
}

// Words as the platform's edit box finds them: a word ends after the spaces that follow it.
TEST_F(EditKeys, CtrlArrowsMoveAndSelectByWords) {
    const HWND box = edit("");
    // From 0 in "Anna Lee", Ctrl+Right stops at 5, after the space. A hyphen ends a word with the
    // caret after it ("Mary-Jane" gives 5), and two hyphens stop at 6; a comma or an apostrophe
    // does not end one ("Ann,Bo" runs to 6, "O'Neil Ann" to 7).
    const KeyCase cases[] = {
        {"Anna Lee", 0, 0, "C+Right", "Anna Lee", 5, 5},
        {"Anna Lee", 0, 0, "C+Right C+Right", "Anna Lee", 8, 8},
        {"Anna Lee", 8, 8, "C+Left", "Anna Lee", 5, 5},
        {"Anna Lee", 8, 8, "C+Left C+Left", "Anna Lee", 0, 0},
        {"Anna Lee", 2, 2, "C+Left", "Anna Lee", 0, 0},
        {"Anna   Lee", 0, 0, "C+Right", "Anna   Lee", 7, 7},
        {"Anna Lee", 0, 0, "CS+Right", "Anna Lee", 0, 5},
        {"Anna Lee", 8, 8, "CS+Left", "Anna Lee", 5, 8},
        {"Anna Lee", 0, 0, "CS+Right CS+Right CS+Left", "Anna Lee", 0, 5},
        {"Mary-Jane", 0, 0, "C+Right", "Mary-Jane", 5, 5},
        {"Mary-Jane", 9, 9, "C+Left", "Mary-Jane", 5, 5},
        {"Mary-Jane", 5, 5, "C+Left", "Mary-Jane", 0, 0},
        {"Mary - Jane", 0, 0, "C+Right", "Mary - Jane", 5, 5},
        {"Mary - Jane", 5, 5, "C+Right", "Mary - Jane", 7, 7},
        {"Mary--Jane", 0, 0, "C+Right", "Mary--Jane", 6, 6},
        {"Mary--Jane", 5, 5, "C+Right", "Mary--Jane", 6, 6},
        {"Ann\tLee", 0, 0, "C+Right", "Ann\tLee", 4, 4},
        {"Ann,Bo", 0, 0, "C+Right", "Ann,Bo", 6, 6},
        {"-Ann", 0, 0, "C+Right", "-Ann", 1, 1},
        {"  Ann", 0, 0, "C+Right", "  Ann", 2, 2},
        {"Ann  ", 5, 5, "C+Left", "Ann  ", 0, 0},
        {"O'Neil Ann", 0, 0, "C+Right", "O'Neil Ann", 7, 7},
        {"Ann, Bo", 0, 0, "C+Right", "Ann, Bo", 5, 5},
    };
    for (const KeyCase& row : cases)
        check(box, row);
}

TEST_F(EditKeys, BackspaceAndDeleteTakeACharacterOrTheSelection) {
    const HWND box = edit("");
    // Ctrl+Backspace at the end of "Anna Lee" and Backspace at 0 change nothing; with 1-4 selected
    // either key deletes "lic" and leaves the caret at 1.
    const KeyCase cases[] = {
        {"Alice", 5, 5, "Back", "Alic", 4, 4},
        {"Alice", 0, 0, "Del", "lice", 0, 0},
        {"Alice", 1, 4, "Back", "Ae", 1, 1},
        {"Alice", 1, 4, "Del", "Ae", 1, 1},
        {"Anna Lee", 8, 8, "C+Back", "Anna Lee", 8, 8},
        {"Anna Lee", 0, 0, "Back", "Anna Lee", 0, 0},
    };
    for (const KeyCase& row : cases)
        check(box, row);
}

TEST_F(EditKeys, UndoTakesBackTheLastChangeAndUndoesItself) {
    const HWND box = edit("");
    // One undo level that undoes itself: typing "Bob" over "Alice" then Ctrl+Z restores "Alice"
    // selected 0-5, and a second Ctrl+Z brings "Bob" back selected 0-3. Two Backspaces from 5 come
    // back selected 3-5. In 'x' Left 'y', y goes in at x's start (5), one step; with Left Left it
    // goes in at 4, a step of its own, so undo leaves "Alicex".
    const KeyCase cases[] = {
        {"Alice", 0, 5, "'Bob' C+Z", "Alice", 0, 5},
        {"Alice", 0, 5, "'Bob' C+Z C+Z", "Bob", 0, 3},
        {"Alice", 5, 5, "Back Back C+Z", "Alice", 3, 5},
        {"Alice", 5, 5, "'x' Left 'y' C+Z", "Alice", 5, 5},
        {"Alice", 5, 5, "'x' Left Left 'y' C+Z", "Alicex", 4, 4},
        {"Alice", 5, 5, "'xy' Left Back C+Z", "Alicexy", 5, 6},
        {"Alice", 5, 5, "'xy' Back C+Z", "Alicexy", 6, 7},
        {"Alice", 5, 5, "Back Left Del C+Z", "Alice", 3, 5},
        {"Alice", 5, 5, "Back Left Left Del C+Z", "Alic", 2, 3},
        {"Alice", 2, 2, "Del Back C+Z", "Alice", 1, 3},
        {"Alice", 0, 0, "'x' Del C+Z", "xAlice", 1, 2},
        {"Alice", 0, 0, "Del Del C+Z", "Alice", 0, 2},
        {"Alice", 1, 3, "Back 'z' C+Z", "Alice", 1, 3},
        {"Alice", 0, 5, "C+X C+Z", "Alice", 0, 5},
        {"Alice", 0, 0, "C+V C+Z C+Z", "AliceAlice", 0, 5},
    };
    for (const KeyCase& row : cases)
        check(box, row);
}

// Typing or pasting continues the last change only at either end of what it put in; a
// deletion continues it only where it touches what was deleted and nothing was typed since.
// Where the caret went in between, by keys or a click, does not matter. Typing over a
// selection deletes it, then types.
TEST_F(EditKeys, AChangeThatDoesNotContinueTheLastOneIsAnUndoStepOfItsOwn) {
    const HWND box = edit("");
    // "PQ" is on the clipboard for the rows that press Ctrl+V.
    putOnClipboard(scratch, "PQ");
    // In 'xyz' Left 'q', xyz fills 5–8 and q goes in at 7, inside it, so it is its own step and
    // undo leaves "Alicexyz"; with three Lefts q goes in at 5, the start, and undo takes both. A
    // click at 170 puts the caret at the end, 8, which continues; a click at 2 puts it at 0, which
    // does not.
    const KeyCase cases[] = {
        {"Alice", 5, 5, "'xyz' Left 'q' C+Z", "Alicexyz", 7, 7},
        {"Alice", 5, 5, "'xy' Left 'q' C+Z", "Alicexy", 6, 6},
        {"Alice", 5, 5, "'xyz' Left Left Left 'q' C+Z", "Alice", 5, 5},
        {"Alice", 5, 5, "'xyz' Left Left Left Left 'q' C+Z", "Alicexyz", 4, 4},
        {"Alice", 5, 5, "'xyz' Home 'q' C+Z", "Alicexyz", 0, 0},
        {"Alice", 5, 5, "'xyz' Left Right 'q' C+Z", "Alice", 5, 5},
        {"Alice", 5, 5, "'xyz' @170 'q' C+Z", "Alice", 5, 5},
        {"Alice", 5, 5, "'xyz' @2 'q' C+Z", "Alicexyz", 0, 0},
        {"Alice", 5, 5, "'xyz' S+Left 'q' 'r' C+Z", "Alicexyz", 7, 8},
        {"Alice", 0, 5, "'B' 'o' Left 'b' C+Z", "Bo", 1, 1},
        {"Alice", 1, 3, "'x' Left 'y' C+Z", "Alice", 1, 3},
        {"Alice", 1, 3, "'xy' Left 'q' C+Z", "Axyce", 2, 2},
        {"Alice", 5, 5, "'xy' C+V 'q' C+Z", "Alice", 5, 5},
        {"Alice", 5, 5, "'xy' Left C+V C+Z", "Alicexy", 6, 6},
        {"Alice", 5, 5, "'abc' C+Z C+Z Left 'q' C+Z", "Aliceabc", 7, 7},
        {"Alice", 5, 5, "'abc' C+Z C+Z 'q' C+Z", "Aliceabc", 5, 8},
        {"Alice", 5, 5, "Back 'x' Left 'y' C+Z", "Alice", 4, 5},
        {"Alice", 5, 5, "Back Left 'x' C+Z", "Alic", 3, 3},
        {"Alice", 5, 5, "Back 'x' Back C+Z", "Alicx", 4, 5},
        {"Alice", 5, 5, "Back Right Back C+Z", "Alice", 3, 5},
        {"Alice", 5, 5, "Back @170 Back C+Z", "Alice", 3, 5},
        {"Alice", 5, 5, "Back Left Back C+Z", "Alic", 2, 3},
        {"Alice", 0, 0, "Del Right Left Del C+Z", "Alice", 0, 2},
        {"Alice", 0, 0, "Del Right Del C+Z", "lice", 1, 2},
        {"Alice", 2, 2, "Back Del Back Del C+Z", "Alice", 0, 4},
        {"Alice", 1, 3, "Del Back C+Z", "Alice", 0, 3},
        {"Alice", 1, 3, "C+X Back C+Z", "Alice", 0, 3},
        {"Alice", 5, 5, "Back S+Left 'z' C+Z", "Alice", 3, 5},
        {"Alice", 5, 5, "Back S+Left S+Left S+Left C+V C+Z", "Alice", 1, 5},
        {"Alice", 5, 5, "Back Left S+Left 'z' C+Z", "Alic", 2, 3},
    };
    for (const KeyCase& row : cases)
        check(box, row);
}

TEST_F(EditKeys, UndoMessagesAnswerWhetherThereIsSomethingToUndo) {
    // Created with "Alice" by WM_SETTEXT, so there is nothing to undo yet.
    const HWND box = edit("Alice");
    EXPECT_EQ(SendMessageA(box, EM_CANUNDO, 0, 0), FALSE) << "nothing done yet";
    SendMessageA(box, EM_SETSEL, 2, 2);
    play(box, "C+Z");
    EXPECT_EQ(text(box), "Alice") << "nothing to undo";
    SendMessageA(box, EM_SETSEL, 5, 5);
    typeCharacters(box, "s");
    EXPECT_EQ(SendMessageA(box, EM_CANUNDO, 0, 0), TRUE);
    log.clear();
    EXPECT_EQ(SendMessageA(box, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(text(box), "Alice");
    // The undo notifies as a change does, EN_UPDATE first and EN_CHANGE last.
    const std::vector<WORD> codes = notifications();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), EN_UPDATE);
    EXPECT_EQ(codes.back(), EN_CHANGE);
    EXPECT_EQ(SendMessageA(box, EM_CANUNDO, 0, 0), TRUE) << "the undo can be undone";
    EXPECT_EQ(SendMessageA(box, WM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(text(box), "Alices");
    SendMessageA(box, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_EQ(SendMessageA(box, EM_CANUNDO, 0, 0), FALSE);
    EXPECT_EQ(SendMessageA(box, EM_UNDO, 0, 0), TRUE) << "a single-line box always answers TRUE";
    EXPECT_EQ(text(box), "Alices");
    // A typed change gives the box something to undo again, so the FALSE that follows comes from
    // WM_SETTEXT.
    typeCharacters(box, "!");
    SetWindowTextA(box, "Bob");
    EXPECT_EQ(SendMessageA(box, EM_CANUNDO, 0, 0), FALSE) << "WM_SETTEXT empties the buffer";
}

TEST_F(EditKeys, InsertAndDeleteKeysAreTheClipboardsToo) {
    const HWND box = edit("");
    putOnClipboard(scratch, "Bo");
    // Shift+Insert pastes at the caret or over the selection, and its undo restores both the text
    // and the caret.
    const KeyCase cases[] = {
        {"Alice", 5, 5, "S+Ins", "AliceBo", 7, 7},
        {"Alice", 0, 5, "S+Ins", "Bo", 2, 2},
        {"Alice", 0, 0, "S+Ins C+Z", "Alice", 0, 0},
    };
    for (const KeyCase& row : cases)
        check(box, row);

    SetWindowTextA(box, "Alice");
    SendMessageA(box, EM_SETSEL, 1, 3);
    // Ctrl+Insert copies 1-3, "li", and leaves the text as it was; clipboard() reads it back
    // through the scratch box.
    play(box, "C+Ins");
    EXPECT_EQ(clipboard(scratch), "li");
    EXPECT_EQ(text(box), "Alice");
    SendMessageA(box, EM_SETSEL, 0, 2);
    play(box, "S+Del");
    EXPECT_EQ(clipboard(scratch), "Al") << "Shift+Delete cuts";
    EXPECT_EQ(text(box), "ice");
    play(box, "S+Del");
    EXPECT_EQ(text(box), "ice") << "with nothing selected, Shift+Delete deletes nothing";
}

TEST_F(EditKeys, APastedTabIsKeptAndALineBreakEndsThePaste) {
    const HWND box = edit("");
    const struct {
        const char* clipboard;
        const char* after;
    } cases[] = {{"Ann\tLee", "Ann\tLee"}, {"Ann\r\nLee", "Ann"}, {"\tAnn", "\tAnn"}};
    for (const auto& row : cases) {
        putOnClipboard(scratch, row.clipboard);
        SetWindowTextA(box, "");
        SendMessageA(box, WM_PASTE, 0, 0);
        EXPECT_EQ(text(box), row.after) << "pasting " << row.clipboard;
    }
    SetWindowTextA(box, "");
    // Sent as WM_CHAR, the tab between A and B is dropped.
    typeCharacters(box, "A\tB");
    EXPECT_EQ(text(box), "AB") << "a typed tab is not text";
}

// Over a selection the room is what the selection frees. A text set longer than the limit
// leaves no room: the selection still goes, and nothing comes in its place.
TEST_F(EditKeys, TypingAtTheLimitOverASelectionDeletesItAndInsertsNothing) {
    const HWND box = edit("Alice");
    // Limit 5 on "Alice" (5) with 1-3 selected: the selection frees two places, so x and y go in
    // and z is dropped, giving "Axyce" with the caret at 3.
    SendMessageA(box, EM_LIMITTEXT, 5, 0);
    SendMessageA(box, EM_SETSEL, 1, 3);
    typeCharacters(box, "xyz");
    EXPECT_EQ(text(box), "Axyce");
    EXPECT_EQ(selection(box), std::make_pair(DWORD{3}, DWORD{3}));
    // The limit is now below the text's 5; deleting "xy" leaves "Ace", already at 3, so q gets no
    // room, and EN_MAXTEXT comes before the change notifications.
    SendMessageA(box, EM_LIMITTEXT, 3, 0);
    SendMessageA(box, EM_SETSEL, 1, 3);
    log.clear();
    typeCharacters(box, "q");
    EXPECT_EQ(text(box), "Ace");
    EXPECT_EQ(selection(box), std::make_pair(DWORD{1}, DWORD{1}));
    EXPECT_EQ(notifications(), (std::vector<WORD>{EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
}

// The limit holds for what an undo puts back as for what is typed: lowered since the change,
// it lets back only as much of the removed text as fits beside the rest, its start. Undoing
// again takes back what the undo did.
TEST_F(EditKeys, UndoPutsBackOnlyWhatTheLimitLetsIn) {
    const HWND box = edit("");
    const struct {
        const char* text;
        int anchor;
        int caret;
        const char* keys;
        WPARAM limit; // set after the keys
        const char* undone;
        DWORD start;
        DWORD end;
        bool cut;
        const char* redone;
        BOOL canUndoAgain; // after the first undo
    } cases[] = {
        {"", 0, 0, "'ab' Back Back", 1, "a", 0, 1, true, "", TRUE},
        {"", 0, 0, "'ab' Back Back", 2, "ab", 0, 2, false, "", TRUE},
        {"", 0, 0, "'ab' Back Back", 0, "ab", 0, 2, false, "", TRUE},
        {"", 0, 0, "'ab' Home S+End 'c'", 1, "a", 0, 1, true, "c", TRUE},
        {"abcd", 1, 3, "'x'", 3, "abd", 1, 2, true, "axd", TRUE},
        {"abcd", 1, 3, "'x'", 2, "ad", 1, 1, true, "ad", TRUE},
        {"Alice", 5, 5, "Back Back Back", 3, "Ali", 2, 3, true, "Al", TRUE},
        {"Alice", 5, 5, "Back", 3, "Alic", 4, 4, true, "Alic", FALSE},
    };
    // "abcd" with 1-3 selected and 'x' typed gives "axd"; at limit 3, undo takes x out ("ad") and
    // has room for one of "bc", so "abd" with "b" selected 1-2, EN_MAXTEXT first; undoing again
    // gives "axd".
    for (const auto& row : cases) {
        const std::string where = std::string("\"") + row.text + "\" then " + row.keys +
                                  ", limit " + std::to_string(row.limit);
        // EM_LIMITTEXT with 0 sets the box's default limit, so each row's keys run without the
        // last row's limit; the row's own limit is set only after them.
        SendMessageA(box, EM_LIMITTEXT, 0, 0);
        SetWindowTextA(box, row.text);
        SendMessageA(box, EM_SETSEL, row.anchor, row.caret);
        play(box, row.keys);
        SendMessageA(box, EM_LIMITTEXT, row.limit, 0);
        log.clear();
        play(box, "C+Z");
        EXPECT_EQ(text(box), row.undone) << where;
        EXPECT_EQ(selection(box), std::make_pair(row.start, row.end)) << where;
        const std::vector<WORD> codes = notifications();
        // EN_MAXTEXT when text was cut, then EN_UPDATE and EN_CHANGE, so codes[1] exists whenever
        // it is read.
        ASSERT_GE(codes.size(), row.cut ? 3U : 2U) << where;
        EXPECT_EQ(codes.front() == EN_MAXTEXT, row.cut) << where;
        EXPECT_EQ(codes[row.cut ? 1 : 0], EN_UPDATE) << where;
        EXPECT_EQ(codes.back(), EN_CHANGE) << where;
        // In the last row nothing of the removed "e" fits beside "Alic" at limit 3, and EM_CANUNDO
        // then answers FALSE.
        EXPECT_EQ(SendMessageA(box, EM_CANUNDO, 0, 0), row.canUndoAgain) << where;
        play(box, "C+Z");
        EXPECT_EQ(text(box), row.redone) << where;
    }
}

// A double click takes the word under the pointer and the spaces after it. Clicked at the
// box's left edge: on the first word.
TEST_F(EditKeys, ADoubleClickSelectsAWordWithItsSpaces) {
    const HWND box = edit("Anna  Lee");
    // Four pixels in, on the first letter; each double click is sent in the order a real one
    // arrives: down, up, WM_LBUTTONDBLCLK, up.
    const LPARAM onFirstLetter = MAKELPARAM(4, 10);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, onFirstLetter);
    SendMessageA(box, WM_LBUTTONUP, 0, onFirstLetter);
    SendMessageA(box, WM_LBUTTONDBLCLK, MK_LBUTTON, onFirstLetter);
    SendMessageA(box, WM_LBUTTONUP, 0, onFirstLetter);
    // "Anna" with both following spaces is 0-6; a double click past the end, at 170, takes the
    // last word, "Lee", 6-9.
    EXPECT_EQ(selection(box), std::make_pair(DWORD{0}, DWORD{6}));
    const LPARAM pastTheEnd = MAKELPARAM(170, 10);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, pastTheEnd);
    SendMessageA(box, WM_LBUTTONUP, 0, pastTheEnd);
    SendMessageA(box, WM_LBUTTONDBLCLK, MK_LBUTTON, pastTheEnd);
    SendMessageA(box, WM_LBUTTONUP, 0, pastTheEnd);
    EXPECT_EQ(selection(box), std::make_pair(DWORD{6}, DWORD{9}));
    SetWindowTextA(box, "Mary-Jane O'Neil");
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, onFirstLetter);
    SendMessageA(box, WM_LBUTTONUP, 0, onFirstLetter);
    SendMessageA(box, WM_LBUTTONDBLCLK, MK_LBUTTON, onFirstLetter);
    SendMessageA(box, WM_LBUTTONUP, 0, onFirstLetter);
    // In "Mary-Jane O'Neil" the first word is "Mary-", 0-5, and the last, "O'Neil", is 10-16.
    EXPECT_EQ(selection(box), std::make_pair(DWORD{0}, DWORD{5})) << "a hyphen ends a word";
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, pastTheEnd);
    SendMessageA(box, WM_LBUTTONUP, 0, pastTheEnd);
    SendMessageA(box, WM_LBUTTONDBLCLK, MK_LBUTTON, pastTheEnd);
    SendMessageA(box, WM_LBUTTONUP, 0, pastTheEnd);
    EXPECT_EQ(selection(box), std::make_pair(DWORD{10}, DWORD{16})) << "an apostrophe does not";
}

TEST_F(EditKeys, ReplaceSelNotifiesAndKeepsToTheLimit) {
    const HWND box = edit("Alice");
    SendMessageA(box, EM_SETSEL, 1, 3);
    log.clear();
    // wParam TRUE lets the replacement be undone; the caret goes after the inserted text, 1 + 3 =
    // 4.
    SendMessageA(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("Bob"));
    EXPECT_EQ(text(box), "ABobce");
    EXPECT_EQ(selection(box), std::make_pair(DWORD{4}, DWORD{4}));
    EXPECT_EQ(notifications(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(SendMessageA(box, EM_CANUNDO, 0, 0), TRUE);
    SendMessageA(box, EM_UNDO, 0, 0);
    EXPECT_EQ(text(box), "Alice");

    SendMessageA(box, EM_LIMITTEXT, 7, 0);
    SendMessageA(box, EM_SETSEL, 5, 5);
    log.clear();
    // Limit 7 with 5 characters leaves room for 2 of "Cooper", "Co"; EN_MAXTEXT comes before the
    // change notifications.
    SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Cooper"));
    EXPECT_EQ(text(box), "AliceCo");
    EXPECT_EQ(notifications(), (std::vector<WORD>{EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(SendMessageA(box, EM_CANUNDO, 0, 0), FALSE) << "asked not to keep an undo";
    // The text is already at the limit, so none of this goes in.
    SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\tx\r\ny"));
    EXPECT_EQ(text(box), "AliceCo") << "at the limit";
}

} // namespace
} // namespace conformance
