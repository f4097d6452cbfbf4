// What the conformance tests share, written against the Win32 API alone: the suite's recording
// fixture (tests/support/recording_test.h), whose windows log every message they get and which
// leaves no window, class or queued message behind, what a test reads back of a window
// (window_text.h), and the mark for an expectation on which Wine differs from the platform's
// documentation.
#pragma once

#include <gtest/gtest.h>

#include <message_log.h>
#include <recording_test.h>
#include <vector>
#include <window_text.h>
#include <windows.h>

namespace conformance {

using testsupport::Delivery;
using testsupport::Logged;
using testsupport::Messages;
using testsupport::selection;
using testsupport::text;

// True when the test runs under Wine rather than on the platform itself.
bool runningUnderWine();

// Marks a test that holds one documented expectation Wine does not meet: under Wine the test
// is skipped with the reason and the documentation the expectation rests on.
#define WINE_DIFFERENCE(reason)                                                                    \
    if (::conformance::runningUnderWine()) GTEST_SKIP() << "Wine differs: " << (reason)

// The suite's recording fixture with the common controls initialised, as a program that
// uses them does first.
class Conformance : public testsupport::RecordingTest {
protected:
    void SetUp() override;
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
