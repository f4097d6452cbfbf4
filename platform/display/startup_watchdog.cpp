// The watchdog is a one-shot SIGALRM timer: the only thing its handler does is write the
// message prepared beforehand and _exit, both safe inside a signal handler.
#include "startup_watchdog.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/time.h>
#include <unistd.h>

namespace platform {
namespace {

char message[512];
int messageLength = 0;
struct sigaction previousAction {};

void giveUp(int) {
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message, messageLength);
    ::_exit(1);
}

void setTimer(long seconds) {
    itimerval timer{};
    timer.it_value.tv_sec = seconds;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

} // namespace

StartupWatchdog::StartupWatchdog(const std::string& server) {
    messageLength =
        std::snprintf(message, sizeof message, "%s: %s did not answer within %lld seconds\n",
                      program_invocation_short_name, server.c_str(),
                      static_cast<long long>(startupTimeout.count()));
    if (messageLength < 0 || messageLength >= static_cast<int>(sizeof message))
        messageLength = static_cast<int>(sizeof message) - 1;
    struct sigaction action {};
    action.sa_handler = giveUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &previousAction);
    setTimer(static_cast<long>(startupTimeout.count()));
}

StartupWatchdog::~StartupWatchdog() {
    setTimer(0);
    sigaction(SIGALRM, &previousAction, nullptr);
}

} // namespace platform
