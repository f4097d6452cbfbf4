// What the conformance tests share, written against the Win32 API alone: a fixture whose
// windows log every message they get (the suite's recorder, tests/support/message_log.h) and
// that leaves no window, class or queued message behind, and the mark for an expectation on
// which Wine differs from the platform's documentation.
#pragma once

#include <gtest/gtest.h>

#include <message_log.h>
#include <string>
#include <vector>
#include <windows.h>

namespace conformance {

using testsupport::Delivery;
using testsupport::Logged;
using testsupport::Messages;

// True when the test runs under Wine rather than on the platform itself.
bool runningUnderWine();

// Marks a test that holds one documented expectation Wine does not meet: under Wine the test
// is skipped with the reason and the documentation the expectation rests on.
#define WINE_DIFFERENCE(reason)                                                                    \
    if (::conformance::runningUnderWine()) GTEST_SKIP() << "Wine differs: " << (reason)

class Conformance : public testing::Test {
protected:
    static constexpr const char* className = "ConformanceLog";

    void SetUp() override;
    void TearDown() override;

    HINSTANCE instance() const { return GetModuleHandleA(nullptr); }
    // A window of the logging class; the fixture destroys it at the end.
    HWND topLevel(DWORD style, int width = 485, int height = 125, const char* title = "Top");
    HWND child(HWND parent, DWORD style, int x, int y, int width, int height, int id = 0);
    // A control of a system class, child of parent.
    HWND control(HWND parent, const char* controlClass, const char* text, DWORD style, int x, int y,
                 int width, int height, int id = 0);

    // Dispatches every queued message there is (painting included), without waiting.
    void pump();

    // What the logging windows got; log.answer may answer for them.
    testsupport::MessageLog log;

private:
    std::vector<HWND> created;
};

// For the controls: a visible top-level window, the form, to put them on.
class ControlTest : public Conformance {
protected:
    void SetUp() override;
    // The notification codes the form got from its controls, in order.
    std::vector<WORD> notifications() const;
    HWND form = nullptr;
};

} // namespace conformance
