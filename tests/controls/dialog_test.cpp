// IsDialogMessageA on the form, fed by typed keys through the real queue. Where each key
// takes the focus and what IsDialogMessageA answers are the platform's: tests/conformance.
#include "control_fixture.h"

#include <commctrl.h>
#include <vector>

namespace controls_test {
namespace {

using namespace win32testing;

// The input form.
class Dialog : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        const DWORD editStyle = WS_BORDER | WS_TABSTOP | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
        add("Button", "Your Name", BS_GROUPBOX, 7, 5, 200, 50);
        first = add("Edit", "Alice", editStyle, 16, 24, 180, 20);
        add("Button", "Partner's name", BS_GROUPBOX, 267, 5, 200, 50);
        second = add("Edit", "Bob", editStyle, 277, 24, 180, 20);
        add("Button", "", WS_TABSTOP, 217, 12, 42, 42, 1000);
        add(PROGRESS_CLASSA, nullptr, 0, 7, 65, 461, 20);
        SetFocus(first);
    }
    HWND first = nullptr;
    HWND second = nullptr;
};

void shiftTab() {
    keyDown(VK_SHIFT);
    pressKey(VK_TAB);
    keyUp(VK_SHIFT);
}

// The keys as the display types them, through the queue and the usual loop: Shift is read
// from the key state the script left, the character a key makes never reaches a box, and a
// box Tab enters takes what is typed next in place of its text.
TEST_F(Dialog, TypedKeysMoveTheFocusAndBecomeCommandsThroughTheLoop) {
    pressKey(VK_TAB);
    pump();
    EXPECT_EQ(GetFocus(), second);
    typeText("Zo\xEB");
    pressKey(VK_TAB);
    shiftTab();
    pump();
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(text(second), "Zo\xEB") << "the text typed after Tab replaced it";
    pressKey(VK_RETURN);
    pressKey(VK_ESCAPE);
    pump();
    std::vector<Command> clicks;
    for (const Command& command : commands())
        if (command.code == BN_CLICKED) clicks.push_back(command);
    EXPECT_EQ(clicks,
              (std::vector<Command>{{IDOK, BN_CLICKED, nullptr}, {IDCANCEL, BN_CLICKED, nullptr}}));
    EXPECT_EQ(text(first), "Alice") << "no tab or line break reached a box";
    EXPECT_EQ(text(second), "Zo\xEB");
}

// No message at all, which the platform leaves undefined, is a defined "not mine" here.
TEST_F(Dialog, NoMessageIsNotItsOwn) {
    EXPECT_FALSE(IsDialogMessageA(form, nullptr));
}

} // namespace
} // namespace controls_test
