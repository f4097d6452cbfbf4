// Running the whole program, WinMain itself, on the headless display. Checks that need the
// running program are scripted steps that run while it waits for input.
#pragma once

#include "framework/app_window.h"

#include <gtest/gtest.h>
#include <string>
#include <win32_testing.h>

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32testing::reset();
        windowRegistry.clear();
        currentWindow = nullptr;
    }
    static int runProgram() {
        char noArguments[] = "";
        return WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOWDEFAULT);
    }
    static HWND mainWindow() {
        return windowRegistry.empty() ? nullptr : windowRegistry.front()->handle();
    }
};
