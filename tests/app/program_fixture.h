// Running the whole program, WinMain itself, on the headless display. Checks that need the
// running program are scripted steps that run while it waits for input.
#pragma once

#include "framework/app_window.h"

#include <gtest/gtest.h>
#include <win32_testing.h>

inline int runProgram() {
    char noArguments[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOWDEFAULT);
}

inline HWND mainWindow() {
    return windowRegistry.empty() ? nullptr : windowRegistry.front()->handle();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32testing::reset();
        windowRegistry.clear();
        currentWindow = nullptr;
    }
};
