// What the tests of the layer's core share: a fresh layer for every test, then the suite's
// recording fixture (tests/support/recording_test.h), its class "Recording" without a
// background brush, for the windows createTopLevel and createChild make.
#pragma once

#include <gtest/gtest.h>
#include <recording_test.h>
#include <win32_testing.h>
#include <windows.h>

class LayerTest : public testsupport::RecordingTest {
protected:
    LayerTest() { classBackground = nullptr; }

    void SetUp() override {
        win32testing::reset();
        RecordingTest::SetUp();
    }

    // Where the desktop places it.
    HWND createTopLevel(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int width = 485,
                        int height = 125) {
        return topLevel(style, width, height, "Top", CW_USEDEFAULT, CW_USEDEFAULT);
    }
    static HWND createChild(HWND parent, int x, int y, int width, int height) {
        return child(parent, WS_VISIBLE, x, y, width, height);
    }
};

// The next message that is not WM_PAINT; paints on the way are dispatched.
inline MSG nextInput() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) && message.message == WM_PAINT)
        DispatchMessageA(&message);
    return message;
}
