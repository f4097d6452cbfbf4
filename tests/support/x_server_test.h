// The fixture of every GoogleTest that needs an X server: one private Xvfb for the test suite
// (DISPLAY points at it), and for each test a connection of its own, `observer`, to look at
// what the program under test shows there (see x_inspection.h).
// Include it before any X11 header, for the same reason it includes gtest first.
#pragma once

// gtest first: Xlib's None and Bool macros would rewrite names inside it.
#include <gtest/gtest.h>

#include "xvfb_server.h"

#include <X11/Xlib.h>

namespace velmora::testing {

class XServerTest : public ::testing::Test {
protected:
    // A suite that does more before its tests calls these first.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static XvfbServer& server();

    ::Display* observer = nullptr;
};

} // namespace velmora::testing
