// The server lives from the suite's first test to its last; a test that ends it (as a crash
// would) starts a server of its own instead.
#include "x_server_test.h"

#include <memory>

namespace velmora::testing {
namespace {

std::unique_ptr<XvfbServer> suiteServer;

} // namespace

void XServerTest::SetUpTestSuite() {
    suiteServer = std::make_unique<XvfbServer>();
}

void XServerTest::TearDownTestSuite() {
    suiteServer.reset();
}

XvfbServer& XServerTest::server() {
    return *suiteServer;
}

void XServerTest::SetUp() {
    observer = XOpenDisplay(server().name().c_str());
    ASSERT_NE(observer, nullptr) << "cannot connect to " << server().name();
}

void XServerTest::TearDown() {
    if (observer) XCloseDisplay(observer);
    observer = nullptr;
}

} // namespace velmora::testing
