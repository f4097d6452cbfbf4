// A private X server for tests: Xvfb on a display number it picks itself (-displayfd), so
// that tests never meet another user's server. DISPLAY is pointed at it. Only the process that
// started it ends it: a death test's child leaving must not take the parent's server along.
#pragma once

#include <string>
#include <sys/types.h>

namespace velmora::testing {

class XvfbServer {
public:
    XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer();

    const std::string& name() const { return displayName; } // ":N"
    pid_t processId() const { return process; }
    // Ends the server at once, as a crash would.
    void kill();

private:
    pid_t process = -1;
    pid_t owner = -1; // the process that started the server
    std::string displayName;
};

} // namespace velmora::testing
