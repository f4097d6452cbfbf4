// Starts Xvfb with -displayfd: the server writes the display number it found free to a pipe
// once it accepts connections, which is also how we know it is ready.
#include "xvfb_server.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::testing {

XvfbServer::XvfbServer() {
    int readyPipe[2];
    if (pipe(readyPipe) != 0) throw std::runtime_error("pipe failed");
    const std::string writeEnd = std::to_string(readyPipe[1]);
    // The server velmora_testing.py starts, with the same arguments for the same reasons
    // (-r: no auto-repeat).
    std::vector<std::string> arguments = {"Xvfb",         "-displayfd", writeEnd, "-screen",  "0",
                                          "1280x1024x24", "-nolisten",  "tcp",    "-noreset", "-r"};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, readyPipe[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&process, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(readyPipe[1]);
    if (failed) {
        close(readyPipe[0]);
        throw std::runtime_error("cannot start Xvfb");
    }
    std::string number;
    char character = 0;
    while (read(readyPipe[0], &character, 1) == 1 && character != '\n')
        number += character;
    close(readyPipe[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    owner = getpid();
    displayName = ":" + number;
    setenv("DISPLAY", displayName.c_str(), 1);
}

namespace {

void endProcess(pid_t process, int signal) {
    ::kill(process, signal);
    while (waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

void XvfbServer::kill() {
    if (process <= 0 || owner != getpid()) return;
    endProcess(process, SIGKILL);
    process = -1;
}

XvfbServer::~XvfbServer() {
    if (process <= 0 || owner != getpid()) return;
    endProcess(process, SIGTERM);
}

} // namespace velmora::testing
