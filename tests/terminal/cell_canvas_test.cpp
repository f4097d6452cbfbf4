// The controls' own paint code on a cell grid: the form reads as the form, the bar is filled
// to its exact share in eighths, text lands one character per cell inside its frame, the caret
// is the terminal's cursor, and nothing is drawn outside the clip.
#include "cell_test_support.h"
#include "drawing/cell_canvas.h"
#include "drawing/theme.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Text is measured in cells, as the terminal display has it measured.
const CellMeasure cells;

constexpr COLORREF face = RGB(240, 240, 240);
constexpr Rect client{0, 0, 469, 86};
constexpr Rect firstGroup{7, 5, 207, 55};
constexpr Rect firstEdit{16, 24, 196, 44};
constexpr Rect secondGroup{267, 5, 467, 55};
constexpr Rect secondEdit{277, 24, 457, 44};
constexpr Rect heartButton{217, 12, 259, 54};
constexpr Rect bar{7, 65, 468, 85};

const IconImage& redIcon() {
    static const IconImage icon{.width = 2,
                                .height = 2,
                                .pixels = {0xFFFF0000, 0xFFFF0000, 0x00000000, 0xFFFF0000},
                                .cellGlyph = U'\u2665'};
    return icon;
}

Rect sized(const Rect& rect) {
    return {0, 0, rect.width(), rect.height()};
}

// A canvas for a window at `rect` of the top-level client area, clipped to `clip` (its own
// client coordinates), the way BeginPaint makes one.
CellCanvas canvasFor(CellGrid& grid, const Rect& rect, Rect clip = {0, 0, 100000, 100000}) {
    return CellCanvas(grid, {rect.left, rect.top}, clip.offset(rect.left, rect.top).intersect(rect),
                      cells);
}

struct Form {
    EditLook first;
    EditLook second;
    ButtonLook heart{.icon = &redIcon()};
    Fraction filled;
};

CellGrid paintForm(const Form& form) {
    CellGrid grid(columnAt(client.right), rowAt(client.bottom));
    canvasFor(grid, client).fillRect(client, face);
    auto group = canvasFor(grid, firstGroup);
    paintGroupBox(group, sized(firstGroup), {.caption = U"Your Name", .background = face});
    auto first = canvasFor(grid, firstEdit);
    paintEditBox(first, sized(firstEdit), form.first);
    auto partner = canvasFor(grid, secondGroup);
    paintGroupBox(partner, sized(secondGroup), {.caption = U"Partner's name", .background = face});
    auto second = canvasFor(grid, secondEdit);
    paintEditBox(second, sized(secondEdit), form.second);
    auto heart = canvasFor(grid, heartButton);
    paintPushButton(heart, sized(heartButton), form.heart);
    auto progress = canvasFor(grid, bar);
    paintProgressBar(progress, sized(bar), form.filled);
    return grid;
}

TEST(CellCanvas, TheFormReadsAsTheForm) {
    const CellGrid grid = paintForm({.first = {.text = U"Zo\u00EB", .caret = 3, .focused = true},
                                     .second = {.text = U"Anna"},
                                     .filled = {78, 100}});
    ASSERT_EQ(grid.columns(), 67);
    ASSERT_EQ(grid.rows(), 6);
    const std::vector<std::string> expected = {
        "",
        " ┌Your Name──────────────────┐ ╭────╮ ┌Partner's name─────────────┐",
        " │[Zoë                     ] │ │ ♥  │ │ [Anna                   ] │",
        " └───────────────────────────┘ ╰────╯ └───────────────────────────┘",
        "",
        " [█████████████████████████████████████████████████▉              ]",
    };
    for (int row = 0; row < grid.rows(); ++row)
        EXPECT_EQ(rowText(grid, row), expected[row]) << "row " << row;
    EXPECT_EQ(grid.at(33, 2)->foreground, RGB(255, 0, 0)) << "a red heart";
    EXPECT_EQ(grid.cursor().column, 6) << "the caret after ë";
    EXPECT_EQ(grid.cursor().row, 2);
    EXPECT_TRUE(grid.cursor().visible);
}

TEST(CellCanvas, TheBarIsFilledToItsExactShareInEighths) {
    struct Case {
        Fraction filled;
        int eighths; // of the bar's 64 cells, 512 eighths
    };
    const Case cases[] = {{{0, 100}, 0},     {{1, 100}, 5}, {{33, 100}, 168}, {{78, 100}, 399},
                          {{100, 100}, 512}, {{1, 3}, 170}, {{5, 0}, 0},      {{-20, 200}, 0}};
    for (const Case& row : cases) {
        CellGrid grid(67, 6);
        auto canvas = canvasFor(grid, bar);
        paintProgressBar(canvas, sized(bar), row.filled);
        int eighths = 0;
        for (int column = 2; column < 66; ++column) {
            const char32_t glyph = grid.at(column, 5)->glyph;
            eighths += glyph == U'\u2588' ? 8 : glyph == U' ' ? 0 : 0x2590 - glyph;
        }
        EXPECT_EQ(eighths, row.eighths) << row.filled.done << "/" << row.filled.whole;
        EXPECT_EQ(grid.at(1, 5)->glyph, U'[');
        EXPECT_EQ(grid.at(66, 5)->glyph, U']');
    }
}

TEST(CellCanvas, ARepaintOfPartOfTheBarKeepsTheShareOfTheWholeBar) {
    CellGrid whole(67, 6);
    auto all = canvasFor(whole, bar);
    paintProgressBar(all, sized(bar), {78, 100});
    CellGrid part(67, 6);
    auto some = canvasFor(part, bar, {300, 0, 400, 20});
    paintProgressBar(some, sized(bar), {78, 100});
    for (int column = 0; column < 67; ++column) {
        // The clip touches pixels 307 to 407 of the top-level client area: cells 43 to 58.
        const bool repainted = column >= 43 && column < 59;
        if (repainted)
            EXPECT_EQ(*part.at(column, 5), *whole.at(column, 5)) << column;
        else
            EXPECT_EQ(*part.at(column, 5), Cell{}) << column << " lies outside the clip";
    }
}

TEST(CellCanvas, ControlCharactersShowAsVisibleReplacements) {
    CellGrid grid(67, 6);
    auto canvas = canvasFor(grid, firstEdit);
    paintEditBox(canvas, sized(firstEdit),
                 {.text = U"a\x1b\x07\x7F\x81\x9D"
                          U"b"});
    EXPECT_EQ(rowText(grid, 2), "  [a␛␇␡\uFFFD\uFFFDb                 ]");
}

TEST(CellCanvas, ScrolledTextStartsAtTheFieldsLeftEdgeAndTheCaretFollows) {
    CellGrid grid(67, 6);
    const std::u32string text = std::u32string(40, U'x') + U"yz";
    // Scrolled as the edit box scrolls to keep the caret at the end visible.
    const int scroll = cells.caretOffsets(text).back() - editTextArea(sized(firstEdit)).width() + 1;
    auto canvas = canvasFor(grid, firstEdit);
    paintEditBox(canvas, sized(firstEdit),
                 {.text = text, .caret = 42, .scroll = scroll, .focused = true});
    const std::string row = rowText(grid, 2);
    EXPECT_EQ(row.substr(0, 3), "  [");
    EXPECT_EQ(row.back(), ']');
    EXPECT_NE(row.find("xyz"), std::string::npos);
    ASSERT_TRUE(grid.cursor().visible);
    EXPECT_EQ(grid.at(grid.cursor().column - 1, 2)->glyph, U'z');
}

TEST(CellCanvas, SelectionIsColouredAndMarkedForTerminalsWithoutColour) {
    CellGrid grid(67, 6);
    auto canvas = canvasFor(grid, firstEdit);
    paintEditBox(
        canvas, sized(firstEdit),
        {.text = U"Alice", .selectionStart = 1, .selectionEnd = 3, .caret = 3, .focused = true});
    for (int column = 3; column < 8; ++column) {
        const bool selected = column == 4 || column == 5;
        EXPECT_EQ(grid.at(column, 2)->marked, selected) << column;
        EXPECT_EQ(grid.at(column, 2)->background, selected ? theme::selection : theme::editField)
            << column;
    }
}

TEST(CellCanvas, TheCaretGoesWhenItsBoxIsRepaintedWithoutTheFocus) {
    CellGrid grid(67, 6);
    {
        auto canvas = canvasFor(grid, firstEdit);
        paintEditBox(canvas, sized(firstEdit), {.text = U"Bob", .caret = 1, .focused = true});
    }
    EXPECT_TRUE(grid.cursor().visible);
    EXPECT_EQ(grid.cursor().column, 4);
    {
        auto elsewhere = canvasFor(grid, secondEdit);
        paintEditBox(elsewhere, sized(secondEdit), {.text = U"Eve"});
    }
    EXPECT_TRUE(grid.cursor().visible) << "another box's repaint leaves it";
    {
        auto canvas = canvasFor(grid, firstEdit);
        paintEditBox(canvas, sized(firstEdit), {.text = U"Bob", .caret = 1});
    }
    EXPECT_FALSE(grid.cursor().visible);
}

TEST(CellCanvas, TheHeartShowsItsStates) {
    struct Case {
        ButtonLook look;
        COLORREF face;
        COLORREF border;
        bool reversed;
    };
    const Case cases[] = {
        {{.icon = &redIcon()}, theme::buttonFace, theme::buttonBorder, false},
        {{.icon = &redIcon(), .hot = true}, theme::hotButtonFace, theme::accent, false},
        {{.icon = &redIcon(), .pressed = true, .hot = true},
         theme::pressedButtonFace,
         theme::pressedButtonBorder,
         false},
        {{.icon = &redIcon(), .focused = true}, theme::buttonFace, theme::accent, true},
    };
    for (const Case& row : cases) {
        CellGrid grid(67, 6);
        auto canvas = canvasFor(grid, heartButton);
        paintPushButton(canvas, sized(heartButton), row.look);
        EXPECT_EQ(grid.at(31, 1)->glyph, U'╭');
        EXPECT_EQ(grid.at(31, 1)->foreground, row.border);
        EXPECT_EQ(grid.at(33, 2)->glyph, U'♥');
        EXPECT_EQ(grid.at(33, 2)->background, row.face);
        EXPECT_EQ(grid.at(33, 2)->reversed, row.reversed);
        EXPECT_FALSE(grid.at(31, 2)->reversed) << "the frame itself is never reversed";
    }
}

// The icon says what its cell shows; one that says nothing gets a plain square, never a
// picture it is not. The colour is always the icon's own.
TEST(CellCanvas, AnIconShowsItsOwnCellLook) {
    const struct {
        const char* what;
        IconImage icon;
        char32_t shown; // U' ': nothing drawn
    } rows[] = {
        {"a heart",
         {.width = 1, .height = 1, .pixels = {0xFF2040E0}, .cellGlyph = U'\u2665'},
         U'\u2665'},
        {"a star", {.width = 1, .height = 1, .pixels = {0xFF2040E0}, .cellGlyph = U'*'}, U'*'},
        {"no cell look", {.width = 1, .height = 1, .pixels = {0xFF2040E0}}, U'\u25A0'},
        {"no pixels", {.width = 0, .height = 0, .pixels = {}, .cellGlyph = U'\u2665'}, U' '},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CellGrid grid(67, 6);
        auto canvas = canvasFor(grid, heartButton);
        paintPushButton(canvas, sized(heartButton), {.icon = &row.icon});
        EXPECT_EQ(grid.at(33, 2)->glyph, row.shown);
        if (row.shown != U' ') {
            EXPECT_EQ(grid.at(33, 2)->foreground, RGB(0x20, 0x40, 0xE0));
        }
    }
}

TEST(CellCanvas, NothingIsDrawnOutsideTheClipOrTheGrid) {
    CellGrid grid(10, 3);
    {
        CellCanvas canvas(grid, {14, 14}, {14, 14, 42, 28}, cells);
        canvas.fillRect({-500, -500, 500, 500}, RGB(1, 2, 3));
        canvas.drawText({U"far too long a text for this", {-100, 0}, {-500, -500, 500, 500}},
                        RGB(0, 0, 0));
        canvas.frameRect({-500, -500, 500, 500}, RGB(9, 9, 9));
        canvas.fillBar({-500, -500, 500, 500}, {1, 2}, RGB(0, 1, 0), RGB(0, 2, 0));
    }
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 10; ++column) {
            const bool inside = row == 1 && column >= 2 && column < 6;
            EXPECT_EQ(*grid.at(column, row) == Cell{}, !inside) << column << "," << row;
        }
}

TEST(CellCanvas, FarAwayCoordinatesMapWithoutOverflow) {
    EXPECT_EQ(columnAt(2'147'483'000), 306'783'286);
    EXPECT_EQ(rowAt(-2'147'483'000), -153'391'643);
    CellGrid grid(4, 2);
    CellCanvas canvas(grid, {2'000'000'000, 2'000'000'000},
                      {-2'000'000'000, -2'000'000'000, 2'147'483'000, 2'147'483'000}, cells);
    canvas.fillRect({-2'000'000'000, -2'000'000'000, 147'483'000, 147'483'000}, RGB(1, 2, 3));
    EXPECT_EQ(grid.at(0, 0)->background, RGB(1, 2, 3));
}

} // namespace
} // namespace platform
