// A top-level window on the headless display for the control tests, of the suite's recording
// fixture (tests/support/recording_test.h), so the WM_COMMAND messages its children send are
// in its log; scripted input is pumped through the real queue with the usual IsDialogMessageA
// loop.
#pragma once

#include <gtest/gtest.h>
#include <recording_test.h>
#include <win32_testing.h>
#include <window_text.h>

#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace controls_test {

using testsupport::selection;
using testsupport::text;

struct Command {
    int id;
    int code;
    HWND control;
    friend bool operator==(const Command&, const Command&) = default;
};

class ControlFixture : public testsupport::RecordingTest {
protected:
    void SetUp() override;

    HWND add(const char* controlClass, const char* text, DWORD style, int x, int y, int width,
             int height, int id = 0);
    // Runs the queue until the script is used up and nothing is left to do, painting included,
    // with the form as the dialog of the message loop (in place of the fixture's own pump).
    void pump() { win32testing::pump(form); }

    // The commands the form got since the log was last cleared, and how many had this code.
    std::vector<Command> commands() const;
    int count(int code) const;
    // The colour of a point of the form, 0xRRGGBB, as last painted.
    std::uint32_t pixel(int x, int y) const { return win32testing::pixelAt(form, x, y); }

    HWND form = nullptr;
    // Called for each command the form gets; a test may destroy the control there.
    std::function<void(const Command&)> onCommand;
};

// 0xRRGGBB of a COLORREF, as pixelAt answers.
inline std::uint32_t rgb(COLORREF color) {
    return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// Script helpers: a key with a modifier held around it.
inline void withKey(int modifier, const std::function<void()>& keys) {
    win32testing::keyDown(modifier);
    keys();
    win32testing::keyUp(modifier);
}
// Ctrl+letter as a keyboard produces it: the letter's key with its control character.
inline void pressCtrl(char letter) {
    withKey(VK_CONTROL, [letter] {
        win32testing::keyDown(letter, std::string(1, static_cast<char>(letter - 'A' + 1)));
        win32testing::keyUp(letter);
    });
}

} // namespace controls_test
