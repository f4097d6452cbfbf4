// The one recording fixture of the suite: for each test the recording class of message_log.h
// registered as "Recording", a log of what its windows get, helpers that make top-level
// windows, children and controls, and at the end no window, class or quit request left
// behind. Written against the Win32 API alone, as message_log.h is: the conformance tests run
// on it under Wine, the layer's own tests on the headless display (after a fresh layer).
#pragma once

#include <gtest/gtest.h>

#include <message_log.h>
#include <vector>
#include <windows.h>

namespace testsupport {

class RecordingTest : public testing::Test {
protected:
    static constexpr const char* className = "Recording";

    void SetUp() override {
        ASSERT_NE(MessageLog::registerClass(className, classBackground), 0);
        pump();
        log.clear();
    }

    void TearDown() override {
        for (HWND window : created)
            if (IsWindow(window)) DestroyWindow(window);
        pump();
        // A quit request a test left behind must not end the next test's loop.
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        EXPECT_TRUE(UnregisterClassA(className, instance()));
    }

    static HINSTANCE instance() { return GetModuleHandleA(nullptr); }

    // A window of the recording class at (x, y); destroyed at the end of the test.
    HWND topLevel(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int width = 485, int height = 125,
                  const char* title = "Top", int x = 40, int y = 40) {
        const HWND window = CreateWindowExA(0, className, title, style, x, y, width, height,
                                            nullptr, nullptr, instance(), nullptr);
        if (window) created.push_back(window);
        return window;
    }
    // A child of the recording class.
    static HWND child(HWND parent, DWORD style, int x, int y, int width, int height, int id = 0) {
        return control(parent, className, "", WS_CHILD | style, x, y, width, height, id);
    }
    // A window of any class as a child of parent (WS_CHILD added).
    static HWND control(HWND parent, const char* controlClass, const char* text, DWORD style, int x,
                        int y, int width, int height, int id = 0) {
        return CreateWindowExA(0, controlClass, text, WS_CHILD | style, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance(),
                               nullptr);
    }

    // Dispatches every queued message there is (painting included), without waiting.
    static void pump() {
        MSG message;
        // Bounded: a window that never validates itself must not hang the suite.
        for (int round = 0; round < 1000; ++round) {
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return;
            if (message.message == WM_QUIT) {
                // Put back for the test to find: pumping is not retrieving the quit request.
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    // The class's classBackground brush; a fixture may choose another before SetUp.
    HBRUSH classBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    // What the windows of the recording class got; log.answer may answer for them.
    MessageLog log;

private:
    std::vector<HWND> created;
};

} // namespace testsupport
