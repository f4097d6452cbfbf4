// A window class whose procedure records every message it gets, for checking what the
// layer sends and in which order.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <win32_testing.h>
#include <windows.h>

struct Recorded {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Recorded> recorded;

inline LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    recorded.push_back({window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

inline ATOM registerRecordingClass(const char* name = "Recording", HBRUSH background = nullptr) {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.style = CS_DBLCLKS;
    description.lpfnWndProc = recordingProc;
    description.hInstance = GetModuleHandleA(nullptr);
    description.hbrBackground = background;
    description.lpszClassName = name;
    return RegisterClassExA(&description);
}

inline HWND createTopLevel(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int width = 485,
                           int height = 125) {
    return CreateWindowExA(0, "Recording", "Top", style, CW_USEDEFAULT, CW_USEDEFAULT, width,
                           height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

inline HWND createChild(HWND parent, int x, int y, int width, int height, int id = 0) {
    return CreateWindowExA(0, "Recording", "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

inline std::vector<UINT> messagesTo(HWND window) {
    std::vector<UINT> numbers;
    for (const Recorded& entry : recorded)
        if (entry.window == window) numbers.push_back(entry.message);
    return numbers;
}

// The next message that is not WM_PAINT; paints on the way are dispatched.
inline MSG nextInput() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) && message.message == WM_PAINT)
        DispatchMessageA(&message);
    return message;
}

// Every test starts from a fresh layer with the recording class registered.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32testing::reset();
        recorded.clear();
        ASSERT_NE(registerRecordingClass(), 0);
    }
};
