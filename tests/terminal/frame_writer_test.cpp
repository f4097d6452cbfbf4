// The bytes the terminal display writes: only changed cells, inside synchronized output, cut
// to the terminal's size, with the cursor at the caret, in each colour mode.
#include "cell_test_support.h"
#include "display/terminal/frame_writer.h"
#include "drawing/cell_canvas.h"
#include "drawing/theme.h"

#include <set>

#include <gtest/gtest.h>

namespace platform::terminal {
namespace {

constexpr std::string_view beginFrame = "\x1b[?2026h";
constexpr std::string_view endFrame = "\x1b[?2026l";

CellGrid lettered(int columns, int rows) {
    CellGrid grid(columns, rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            grid.at(column, row)->glyph = U'a' + (row * columns + column) % 26;
    return grid;
}

TEST(FrameWriter, TheFirstFrameClearsAndWritesEveryCellInsideSynchronizedOutput) {
    FrameWriter writer(ColourMode::None);
    writer.resize(80, 24);
    const std::string frame = writer.frame(lettered(5, 2));
    EXPECT_TRUE(frame.starts_with(beginFrame));
    EXPECT_TRUE(frame.ends_with(endFrame));
    EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(frame.find("\x1b[1;1H\x1b[0mabcde"), std::string::npos);
    EXPECT_NE(frame.find("\x1b[2;1Hfghij"), std::string::npos);
}

TEST(FrameWriter, AnUnchangedGridWritesNothingAndOneChangedCellOnlyThatCell) {
    FrameWriter writer(ColourMode::TrueColour);
    writer.resize(80, 24);
    CellGrid grid = lettered(5, 2);
    writer.frame(grid);
    EXPECT_EQ(writer.frame(grid), "");
    grid.at(2, 1)->glyph = U'\u00EB';
    EXPECT_EQ(writer.frame(grid),
              std::string(beginFrame) + "\x1b[2;3H\xC3\xAB" + std::string(endFrame));
}

TEST(FrameWriter, WhatDoesNotFitTheTerminalIsLeftOut) {
    FrameWriter writer(ColourMode::None);
    writer.resize(3, 1);
    const std::string frame = writer.frame(lettered(5, 2));
    EXPECT_NE(frame.find("abc"), std::string::npos);
    // (h and l end the synchronized-output sequences themselves.)
    for (const char letter : std::string("defgij"))
        EXPECT_EQ(frame.find(letter), std::string::npos) << letter;
}

// The writer remembers only the cells of the grid it shows: a terminal claiming 65535 x 65535
// cells (any terminal can) asks for nothing more, where one entry per terminal cell took
// gigabytes and failed.
TEST(FrameWriter, AHugeTerminalCostsNoMoreThanTheGrid) {
    FrameWriter writer(ColourMode::None);
    writer.resize(65535, 65535);
    CellGrid grid = lettered(5, 2);
    EXPECT_NE(writer.frame(grid).find("abcde"), std::string::npos);
    grid.at(4, 1)->glyph = U'z';
    EXPECT_EQ(writer.frame(grid), std::string(beginFrame) + "\x1b[2;5Hz" + std::string(endFrame));
}

TEST(FrameWriter, TheCursorStandsAtTheCaretAndHidesWithoutOne) {
    FrameWriter writer(ColourMode::None);
    writer.resize(80, 24);
    CellGrid grid = lettered(5, 2);
    grid.showCursor(3, 1);
    EXPECT_TRUE(writer.frame(grid).ends_with("\x1b[2;4H\x1b[?25h" + std::string(endFrame)));
    grid.hideCursor();
    EXPECT_EQ(writer.frame(grid), std::string(beginFrame) + "\x1b[?25l" + std::string(endFrame));
    grid.showCursor(40, 1);
    EXPECT_EQ(writer.frame(grid), "") << "a caret outside the grid stays hidden";
}

TEST(FrameWriter, ForgettingTheScreenRedrawsItAll) {
    FrameWriter writer(ColourMode::None);
    writer.resize(80, 24);
    const CellGrid grid = lettered(5, 2);
    writer.frame(grid);
    writer.forget();
    EXPECT_NE(writer.frame(grid).find("fghij"), std::string::npos);
}

TEST(FrameWriter, EachColourModeSpeaksItsOwnSgr) {
    struct Case {
        ColourMode mode;
        Cell cell;
        std::string look;
    };
    const Cell plain{U'x', RGB(255, 0, 0), RGB(0, 0, 255), false, false};
    Cell marked = plain;
    marked.marked = true;
    Cell reversed = plain;
    reversed.reversed = true;
    const Case cases[] = {
        {ColourMode::TrueColour, plain, "\x1b[0;38;2;255;0;0;48;2;0;0;255mx"},
        {ColourMode::Palette256, plain, "\x1b[0;38;5;196;48;5;21mx"},
        {ColourMode::Sixteen, plain, "\x1b[0;91;44mx"},
        {ColourMode::None, plain, "\x1b[0mx"},
        {ColourMode::None, marked, "\x1b[0;7mx"},
        {ColourMode::TrueColour, marked, "\x1b[0;38;2;255;0;0;48;2;0;0;255mx"},
        {ColourMode::Sixteen, reversed, "\x1b[0;7;91;44mx"},
        {ColourMode::None, reversed, "\x1b[0;7mx"},
    };
    for (const Case& row : cases) {
        FrameWriter writer(row.mode);
        writer.resize(80, 24);
        CellGrid grid(1, 1);
        *grid.at(0, 0) = row.cell;
        EXPECT_NE(writer.frame(grid).find(row.look), std::string::npos)
            << static_cast<int>(row.mode);
    }
}

TEST(FrameWriter, TheColourModeComesFromTheEnvironment) {
    struct Case {
        const char* noColor;
        const char* colorTerm;
        const char* term;
        ColourMode mode;
    };
    const Case cases[] = {
        {"1", "truecolor", "xterm-256color", ColourMode::None},
        {"", "truecolor", "xterm", ColourMode::TrueColour},
        {nullptr, "24bit", nullptr, ColourMode::TrueColour},
        {nullptr, "yes", "xterm-256color", ColourMode::Palette256},
        {nullptr, nullptr, "tmux-256color", ColourMode::Palette256},
        {nullptr, nullptr, "xterm", ColourMode::Sixteen},
        {nullptr, nullptr, nullptr, ColourMode::Sixteen},
    };
    for (const Case& row : cases)
        EXPECT_EQ(colourModeFrom(row.noColor, row.colorTerm, row.term), row.mode)
            << (row.colorTerm ? row.colorTerm : "-") << " " << (row.term ? row.term : "-");
}

// What the terminal is sent for the heart button in one look: its frame and its face.
std::string buttonBytes(ColourMode mode, const ButtonLook& look) {
    static const IconImage heart{
        .width = 1, .height = 1, .pixels = {0xFFE01020}, .cellGlyph = U'\u2665'};
    ButtonLook withIcon = look;
    withIcon.icon = &heart;
    CellGrid grid(6, 3);
    {
        const CellMeasure cells;
        CellCanvas canvas(grid, {0, 0}, {0, 0, 42, 42}, cells);
        paintPushButton(canvas, {0, 0, 42, 42}, withIcon);
    }
    FrameWriter writer(mode);
    writer.resize(80, 24);
    return writer.frame(grid);
}

TEST(FrameWriter, EveryButtonStateLooksDifferentInEveryColourMode) {
    const ButtonLook looks[] = {
        {}, {.hot = true}, {.pressed = true, .hot = true}, {.focused = true}};
    for (const ColourMode mode :
         {ColourMode::Sixteen, ColourMode::Palette256, ColourMode::TrueColour}) {
        std::set<std::string> seen;
        for (const ButtonLook& look : looks)
            seen.insert(buttonBytes(mode, look));
        EXPECT_EQ(seen.size(), std::size(looks)) << static_cast<int>(mode);
    }
    // Without colour the focus still shows.
    EXPECT_NE(buttonBytes(ColourMode::None, {}), buttonBytes(ColourMode::None, {.focused = true}));
}

} // namespace
} // namespace platform::terminal
