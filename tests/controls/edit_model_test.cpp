// The edit box's text rules without a window: what an insertion keeps, word selection for
// double clicks, which caret position a mouse x lands on, and the horizontal scroll.
#include "controls/edit_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

struct InsertionCase {
    const char* name;
    std::string before;
    std::size_t anchor;
    std::size_t caret;
    std::size_t limit;
    std::string offered;
    std::string after;
    std::size_t caretAfter;
    bool cut;
};

TEST(EditModel, ReplaceSelectionKeepsOneLineOfPrintableTextUnderTheLimit) {
    const std::vector<InsertionCase> cases = {
        {"plain typing at the caret", "Ann", 3, 3, 10, "a", "Anna", 4, false},
        {"typing in the middle", "Ana", 2, 2, 10, "n", "Anna", 3, false},
        {"typing replaces the selection", "Alice", 1, 5, 10, "nna", "Anna", 4, false},
        {"selection made leftwards", "Alice", 5, 1, 10, "nna", "Anna", 4, false},
        {"line break ends the text", "", 0, 0, 10, "Bob\r\nAlice", "Bob", 3, false},
        {"lone line feed too", "x", 1, 1, 10, "yz\nq", "xyz", 3, false},
        {"control characters but the tab are dropped", "", 0, 0, 10,
         "A\tB\x01\x7F"
         "C",
         "A\tBC", 4, false},
        {"Enter typed inserts nothing", "Bob", 3, 3, 10, "\r", "Bob", 3, false},
        {"Backspace as a character inserts nothing", "Bob", 3, 3, 10, "\b", "Bob", 3, false},
        {"code page 1252 letters are text", "Zo", 2, 2, 10, "\xEB", "Zo\xEB", 3, false},
        {"cut to the room left", "abc", 3, 3, 5, "defgh", "abcde", 5, true},
        {"full box refuses", "abcde", 5, 5, 5, "f", "abcde", 5, true},
        {"a selection makes room", "abcde", 0, 5, 5, "vwxyz!", "vwxyz", 5, true},
        {"text longer than the limit refuses", "abcdefg", 2, 2, 5, "x", "abcdefg", 2, true},
        {"with no room the selection still goes", "abcdefg", 1, 3, 5, "x", "adefg", 1, true},
        {"nothing offered changes nothing", "abc", 3, 3, 5, "\nabc", "abc", 3, false},
        {"nothing offered deletes the selection", "abc", 0, 2, 5, "\nabc", "c", 0, false},
    };
    for (const InsertionCase& row : cases) {
        EditModel model;
        model.setText(row.before);
        model.setLimit(row.limit);
        model.select(row.anchor, row.caret);
        const Insertion result = model.replaceSelection(row.offered);
        EXPECT_EQ(model.text(), row.after) << row.name;
        EXPECT_EQ(model.caret(), row.caretAfter) << row.name;
        EXPECT_EQ(result.changed, row.before != row.after) << row.name;
        EXPECT_EQ(result.cut, row.cut) << row.name;
        if (result.changed) {
            EXPECT_FALSE(model.hasSelection()) << row.name;
        }
    }
}

TEST(EditModel, DefaultLimitBoundsAHugePaste) {
    EditModel model;
    EXPECT_EQ(model.limit(), 32767u);
    const Insertion result = model.replaceSelection(std::string(1'000'000, 'a'));
    EXPECT_EQ(model.text().size(), 32767u);
    EXPECT_TRUE(result.cut);
    model.setLimit(0);
    EXPECT_EQ(model.limit(), 0x7FFFFFFEu);
}

// A word runs to the next one's start: past the spaces and tabs after it, or past a hyphen.
TEST(EditModel, DoubleClickSelectsAWordWithWhatEndsIt) {
    struct Case {
        std::size_t index;
        std::size_t start;
        std::size_t end;
    };
    // M a r y - J a n e _ _  O  '  N  e  i  l  ,  \t 2  x
    // 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20
    const std::string text = "Mary-Jane  O'Neil,\t2x";
    const std::vector<Case> cases = {
        {0, 0, 5},    {4, 0, 5},    {5, 5, 11},   {9, 5, 11},   {10, 5, 11},
        {11, 11, 19}, {12, 11, 19}, {18, 11, 19}, {19, 19, 21}, {99, 19, 21},
    };
    for (const Case& row : cases) {
        EditModel model;
        model.setText(text);
        model.selectWordAt(row.index);
        EXPECT_EQ(model.selectionStart(), row.start) << "at " << row.index;
        EXPECT_EQ(model.selectionEnd(), row.end) << "at " << row.index;
    }
    EditModel empty;
    empty.selectWordAt(0);
    EXPECT_FALSE(empty.hasSelection());
}

TEST(EditModel, MouseXLandsOnTheNearestCaretPosition) {
    const std::vector<int> offsets = {0, 10, 20, 26};
    const std::vector<std::pair<int, std::size_t>> cases = {
        {-5, 0}, {0, 0}, {4, 0}, {5, 0}, {6, 1}, {15, 1}, {16, 2}, {23, 2}, {24, 3}, {500, 3},
    };
    for (const auto& [x, index] : cases)
        EXPECT_EQ(EditModel::indexAt(offsets, x), index) << x;
    EXPECT_EQ(EditModel::indexAt({}, 7), 0u);
}

TEST(EditModel, ScrollKeepsTheCaretInView) {
    // Ten characters of 10 pixels in a view 30 pixels wide.
    std::vector<int> offsets;
    for (int x = 0; x <= 100; x += 10)
        offsets.push_back(x);
    EditModel model;
    model.setText("0123456789");

    struct Step {
        std::size_t caret;
        int scroll;
    };
    // Right of the view: a third of the width comes along, but never past the text's end.
    // Left of the view: a third of the width before the caret shows too.
    const std::vector<Step> steps = {{2, 0},  {3, 11}, {4, 11}, {5, 31}, {10, 71},
                                     {9, 71}, {7, 60}, {1, 0},  {0, 0}};
    for (const Step& step : steps) {
        model.placeCaret(step.caret, Selection::Collapse);
        model.keepCaretVisible(offsets, 30);
        EXPECT_EQ(model.scroll(), step.scroll) << "caret " << step.caret;
        const int caretInView = offsets[step.caret] - model.scroll();
        EXPECT_GE(caretInView, 0);
        EXPECT_LT(caretInView, 30);
    }
    // Deleting from the end pulls the text back into the view.
    model.placeCaret(10, Selection::Collapse);
    model.keepCaretVisible(offsets, 30);
    model.select(5, 10);
    model.deleteBackward();
    offsets.resize(6);
    model.keepCaretVisible(offsets, 30);
    EXPECT_EQ(model.scroll(), 21);
}

} // namespace
} // namespace platform
