// A private X server for one test program: Xvfb on a display number it picks itself
// (-displayfd), so that tests never meet another user's server. DISPLAY is pointed at it.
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
    std::string displayName;
};

} // namespace velmora::testing
