// A server that accepts the connection and never answers would hang a display's first reads
// (Xlib's, libwayland's) forever. While the connection is being opened, this watchdog ends the
// process after startupTimeout with one line on standard error and exit code 1.
#pragma once

#include <chrono>
#include <string>

namespace platform {

// Local and remote servers answer the set-up and the first round trips in milliseconds;
// five seconds leaves room for a slow link and still tells a user soon what is wrong.
constexpr std::chrono::seconds startupTimeout{5};

class StartupWatchdog {
public:
    // `server` names what did not answer: the X server ":1", say.
    explicit StartupWatchdog(const std::string& server);
    ~StartupWatchdog();
    StartupWatchdog(const StartupWatchdog&) = delete;
    StartupWatchdog& operator=(const StartupWatchdog&) = delete;
};

} // namespace platform
