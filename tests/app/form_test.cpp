// The form at work, driven as a person would: typing, Tab, clicking the heart. The bar's
// position and the screenshot's pixels show the result.
#include "form_description.h"
#include "program_fixture.h"

#include <algorithm>
#include <commctrl.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Points inside each control of the form, in the main window's client area.
constexpr POINT firstNameBox{100, 34};
constexpr POINT partnerNameBox{360, 34};
constexpr POINT heartButton{238, 33};
constexpr POINT bar{100, 75};

// Coordinates are in the main window's client area; the window exists only while the program runs,
// so this is called from scripted steps.
HWND controlAt(POINT point) {
    return win32testing::windowUnder(mainWindow(), point.x, point.y);
}

// PBM_GETPOS answers the progress bar's current position.
LRESULT barPosition() {
    return SendMessageA(controlAt(bar), PBM_GETPOS, 0, 0);
}

// A missing or unreadable file yields no lines, which the test's ASSERT_FALSE catches.
std::vector<std::string> expectedForm() {
    std::ifstream file(EXPECTED_FORM);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The same expected text holds the Windows program under Wine to account (tests/wine).
TEST_F(ProgramTest, EveryControlIsBuiltAsTheWindowsProgramBuildsIt) {
    std::vector<std::string> described;
    // The step runs while the program waits for input; Escape then ends it, and the comparison
    // waits until runProgram has returned.
    win32testing::then([&] { described = formdescription::describeForm(mainWindow()); });
    win32testing::keyDown(VK_ESCAPE);
    EXPECT_EQ(runProgram(), 0);
    const std::vector<std::string> expected = expectedForm();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(described, expected);
}

// Four focus records: the starting focus, then one after each of three Tabs, the last wrapping
// back to the first box. The expected handles are looked up inside a step, because the controls
// exist only while the program runs.
TEST_F(ProgramTest, FocusStartsInTheFirstBoxAndTabGoesRoundBoxesAndButton) {
    std::vector<HWND> focus;
    std::vector<HWND> expected;
    auto note = [&] { focus.push_back(GetFocus()); };
    win32testing::then([&] {
        expected = {controlAt(firstNameBox), controlAt(partnerNameBox), controlAt(heartButton),
                    controlAt(firstNameBox)};
        note();
    });
    for (int i = 0; i < 3; ++i) {
        win32testing::pressKey(VK_TAB);
        win32testing::then(note);
    }
    win32testing::keyDown(VK_ESCAPE);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(focus, expected);
}

TEST_F(ProgramTest, TheHeartShowsTheScoreOfTheTypedNamesOnTheBar) {
    struct Case {
        std::string firstName;
        std::string partnerName;
        LRESULT bar;
    };
    const Case cases[] = {
        {"Alice", "Bob", 1},    {"", "", 0},         {std::string(300, 'a'), "", 14},
        {"Zo\xEB", "Anna", 78}, {"\xC9\xC9", "", 0}, // the score is -30; the bar clamps it to its
                                                     // range
    };
    for (const Case& each : cases) {
        // The fixture's SetUp runs once per test, so each case resets the script and the window
        // registry before running the program again.
        SetUp();
        // Starting at -1, a step that never ran cannot pass as a score of 0.
        LRESULT shown = -1;
        win32testing::typeText(each.firstName);
        win32testing::pressKey(VK_TAB);
        win32testing::typeText(each.partnerName);
        win32testing::click(nullptr, heartButton.x, heartButton.y);
        win32testing::then([&] { shown = barPosition(); });
        win32testing::keyDown(VK_ESCAPE);
        EXPECT_EQ(runProgram(), 0);
        EXPECT_EQ(shown, each.bar) << each.firstName << " / " << each.partnerName;
    }
}

TEST_F(ProgramTest, ResizingTheWindowLeavesEveryControlWhereItWas) {
    const POINT points[] = {firstNameBox, partnerNameBox, heartButton, bar};
    std::vector<RECT> before, wider, narrower;
    // Each rectangle is taken relative to the window's top-left corner, so only movement inside
    // the window counts.
    auto note = [&](std::vector<RECT>& rects) {
        for (const POINT point : points) {
            RECT rect;
            GetWindowRect(controlAt(point), &rect);
            RECT window;
            GetWindowRect(mainWindow(), &window);
            rects.push_back({rect.left - window.left, rect.top - window.top,
                             rect.right - window.left, rect.bottom - window.top});
        }
    };
    win32testing::then([&] { note(before); });
    win32testing::resize(nullptr, 700, 200);
    win32testing::then([&] { note(wider); });
    win32testing::resize(nullptr, 200, 60);
    win32testing::then([&] {
        note(narrower);
        RECT client;
        GetClientRect(mainWindow(), &client);
        // The resize sets the client area, so its width is exactly 200.
        EXPECT_EQ(client.right, 200);
    });
    win32testing::keyDown(VK_ESCAPE);
    EXPECT_EQ(runProgram(), 0);
    // RECT has no equality operator; std::equal also fails when the counts differ.
    auto same = [](const std::vector<RECT>& a, const std::vector<RECT>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& x, const RECT& y) {
            return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
        });
    };
    EXPECT_TRUE(same(before, wider));
    EXPECT_TRUE(same(before, narrower));
}

TEST_F(ProgramTest, EscapeEndsItWhileTheFocusIsInABox) {
    // The text goes into the first box, which holds the focus from the start, so Escape arrives
    // while an edit box has the focus.
    win32testing::typeText("Renée");
    win32testing::keyDown(VK_ESCAPE);
    EXPECT_EQ(runProgram(), 0);
}

} // namespace
