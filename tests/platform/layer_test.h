// What the tests of the layer's core share: a fresh layer for every test, with the suite's
// recording class (tests/support/message_log.h) registered as "Recording" for the windows
// createTopLevel and createChild make.
#pragma once

#include <gtest/gtest.h>
#include <message_log.h>
#include <win32_testing.h>
#include <windows.h>

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32testing::reset();
        ASSERT_NE(registerRecordingClass(), 0);
    }

    static ATOM registerRecordingClass(HBRUSH background = nullptr) {
        return testsupport::MessageLog::registerClass("Recording", background);
    }
    static HWND createTopLevel(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int width = 485,
                               int height = 125) {
        return CreateWindowExA(0, "Recording", "Top", style, CW_USEDEFAULT, CW_USEDEFAULT, width,
                               height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    static HWND createChild(HWND parent, int x, int y, int width, int height) {
        return CreateWindowExA(0, "Recording", "", WS_CHILD | WS_VISIBLE, x, y, width, height,
                               parent, nullptr, nullptr, nullptr);
    }
};

// The next message that is not WM_PAINT; paints on the way are dispatched.
inline MSG nextInput() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) && message.message == WM_PAINT)
        DispatchMessageA(&message);
    return message;
}
