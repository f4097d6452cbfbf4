// What the framework tests share: a fresh layer and registry for every test, a way into the
// handler tables no operation of the program fills, and handlers that count their calls.
#pragma once

#include "framework/app_window.h"

#include <gtest/gtest.h>
#include <vector>
#include <win32_testing.h>

struct AppWindowTestAccess {
    static void setMessageHandler(AppWindow& window, int slot, UINT message,
                                  WindowHandler handler) {
        window.messageIds_[slot] = static_cast<int>(message);
        window.messageHandlers_[slot] = handler;
    }
    static void setButton(AppWindow& window, int slot, int id, WindowHandler handler) {
        window.buttonIds_[slot] = id;
        window.buttonHandlers_[slot] = handler;
    }
    static void setCheckId(AppWindow& window, int slot, int id) { window.checkIds_[slot] = id; }
    static unsigned char& checkState(AppWindow& window, int slot) {
        return window.checkStates_[slot];
    }
    static void setTrayHandlers(AppWindow& window, WindowHandler left, WindowHandler right) {
        window.trayLeftClickHandler_ = left;
        window.trayRightClickHandler_ = right;
    }
    static void showTrayIcon(AppWindow& window) { window.trayIconShown_ = true; }
    static const SYSTEMTIME& selectedDate(AppWindow& window) { return window.selectedDate_; }
    static const char* title(AppWindow& window) { return window.title_; }
    static const char* className(AppWindow& window) { return window.className_; }
    static std::size_t keyCount(AppWindow& window) { return window.keyCodes_.size(); }
};

// Each call of a counting handler appends the AppWindow it served.
inline std::vector<AppWindow*> calls;
inline void countingHandler(AppWindow& window) {
    calls.push_back(&window);
}
inline void otherCountingHandler(AppWindow& window) {
    calls.push_back(&window);
}

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32testing::reset();
        windowRegistry.clear();
        currentWindow = nullptr;
        calls.clear();
    }
    HINSTANCE module() const { return GetModuleHandleA(nullptr); }
};
