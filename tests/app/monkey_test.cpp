// A monkey at the keyboard and mouse: thousands of random input events on the headless
// display (keys of every kind, characters, Ctrl shortcuts, clicks, drags, double clicks,
// resizes from 1 x 1 to 4000 x 4000, focus changes, clipboard contents), and then the form
// must still score typed names right, and Escape must still end the program with 0.
#include "display/display.h"
#include "program_fixture.h"

#include <commctrl.h>
#include <random>
#include <string>

namespace {

constexpr int randomSteps = 5000;

class Monkey {
public:
    explicit Monkey(unsigned seed) : random(seed) {}

    void act() {
        switch (below(9)) {
        case 0:
        case 1: typeSomething(); break;
        case 2: pressAKey(); break;
        case 3: controlShortcut(); break;
        case 4:
        case 5: useTheMouse(); break;
        case 6: win32testing::resize(nullptr, 1 + below(4000), 1 + below(4000)); break;
        case 7:
            win32testing::focusOut(nullptr);
            win32testing::focusIn(nullptr);
            break;
        default: offerClipboard(); break;
        }
    }

private:
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }

    void typeSomething() {
        std::string text;
        for (int length = 1 + below(8); length > 0; --length)
            text += static_cast<char>(below(2) ? 'a' + below(26) : 0x20 + below(0xE0));
        win32testing::typeText(text);
    }

    // Every kind of key but the two that end the program (Escape, and F4 with Alt).
    void pressAKey() {
        const int keys[] = {VK_TAB,  VK_RETURN, VK_SPACE, VK_BACK, VK_DELETE, VK_LEFT, VK_RIGHT,
                            VK_HOME, VK_END,    VK_SHIFT, VK_MENU, VK_F1,     VK_F10,  VK_PRIOR,
                            VK_UP,   VK_INSERT, 'Q',      '7',     0xBA,      0};
        const int key = keys[below(std::size(keys))];
        switch (below(4)) {
        case 0: win32testing::keyDown(key); break;
        case 1: win32testing::keyUp(key); break;
        case 2: win32testing::altKey(key); break;
        default: win32testing::pressKey(key);
        }
    }

    void controlShortcut() {
        const char letters[] = {'A', 'C', 'V', 'X', 'Z'};
        const char letter = letters[below(std::size(letters))];
        win32testing::keyDown(VK_CONTROL);
        win32testing::keyDown(letter, std::string(1, static_cast<char>(letter - 'A' + 1)));
        win32testing::keyUp(letter);
        win32testing::keyUp(VK_CONTROL);
    }

    void useTheMouse() {
        const int x = below(620) - 20;
        const int y = below(200) - 20;
        switch (below(5)) {
        case 0: win32testing::click(nullptr, x, y); break;
        case 1: win32testing::mouseDown(nullptr, x, y); break;
        case 2: win32testing::mouseUp(nullptr, x, y); break;
        case 3: win32testing::doubleClick(nullptr, x, y); break;
        default: win32testing::mouseMove(nullptr, x, y);
        }
    }

    void offerClipboard() {
        std::string text;
        for (int length = below(40); length > 0; --length)
            text += static_cast<char>(1 + below(255));
        win32testing::then([text] { platform::display().setClipboardText(text); });
    }

    std::mt19937 random;
};

// The form as a person finds it after the monkey: the window back at its size, nothing held
// down, each box emptied with Ctrl+A and typed into.
void typeIntoBox(int x, int y, const std::string& name) {
    win32testing::click(nullptr, x, y);
    win32testing::keyDown(VK_CONTROL);
    win32testing::keyDown('A', "\x01");
    win32testing::keyUp('A');
    win32testing::keyUp(VK_CONTROL);
    win32testing::typeText(name);
}

TEST_F(ProgramTest, AfterThousandsOfRandomEventsTheFormStillScoresAndEscapeEndsIt) {
    Monkey monkey(20261213);
    for (int step = 0; step < randomSteps; ++step)
        monkey.act();
    const std::size_t randomEvents = win32testing::stepsLeft();
    EXPECT_GT(randomEvents, 10000u);

    win32testing::resize(nullptr, 469, 86);
    win32testing::focusIn(nullptr);
    for (const int key : {VK_SHIFT, VK_CONTROL, VK_MENU})
        win32testing::keyUp(key);
    win32testing::mouseUp(nullptr, 3, 60);
    typeIntoBox(100, 34, "Alice");
    typeIntoBox(360, 34, "Bob");
    win32testing::click(nullptr, 238, 33);
    LRESULT bar = -1;
    win32testing::then([&] {
        bar = SendMessageA(win32testing::windowUnder(mainWindow(), 100, 75), PBM_GETPOS, 0, 0);
    });
    win32testing::keyDown(VK_ESCAPE);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(bar, 1) << "Alice and Bob score 1";
    EXPECT_EQ(win32testing::stepsLeft(), 0u);
}

} // namespace
