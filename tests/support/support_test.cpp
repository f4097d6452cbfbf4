// The tests' own helpers, held to what every test relies on: a program under test gets
// nothing of the caller's desktop, the deadline helper answers whether its condition came true
// and waits no longer than it must, and the private X server is there for its owner until its
// owner ends it, whatever a forked child does.
#include <gtest/gtest.h>

#include "program_environment.h"
#include "wait_until.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace velmora::testing;
using namespace std::chrono_literals;

// Reads the null-terminated array that pointers() gives and splits each entry at its first '='. If
// a name appears twice, the later entry overwrites the earlier one in the map.
std::map<std::string, std::string> variablesOf(ProgramEnvironment& environment) {
    std::map<std::string, std::string> variables;
    for (char** each = environment.pointers(); *each; ++each) {
        const std::string variable = *each;
        const auto equals = variable.find('=');
        variables[variable.substr(0, equals)] = variable.substr(equals + 1);
    }
    return variables;
}

// Sets, in this process's own environment, every variable the constructor must drop, plus one it
// must keep. It then builds one ProgramEnvironment inside a block and checks a copy of its
// variables, because the block's end is what removes the runtime folder.
TEST(ProgramEnvironment, LeavesOutTheCallersDesktopAndLocaleAndSetsWhatTheTestNames) {
    const char* desktop[][2] = {{"DISPLAY", ":0"},
                                {"WAYLAND_DISPLAY", "wayland-1"},
                                {"WAYLAND_SOCKET", "5"},
                                {"XDG_RUNTIME_DIR", "/run/user/1000"},
                                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"},
                                {"VELMORA_DISPLAY", "x11"},
                                {"LANG", "ru_RU.UTF-8"},
                                {"LC_ALL", "pl_PL.UTF-8"},
                                {"LC_CTYPE", "el_GR.UTF-8"},
                                {"VELMORA_CODE_PAGE", "1257"},
                                {"VELMORA_KEPT", "yes"}};
    // The last argument of 1 overwrites, so these values win over any the runner already had.
    for (const auto& [name, value] : desktop)
        setenv(name, value, 1);
    std::map<std::string, std::string> given;
    std::string runtimeDirectory;
    {
        // DISPLAY is dropped and then given back as ":42", and VELMORA_KEPT is kept and then
        // replaced, so both the add path and the replace path of the constructor are exercised.
        ProgramEnvironment environment({"DISPLAY=:42", "VELMORA_KEPT=changed"});
        given = variablesOf(environment);
        // The path is copied out here because the folder goes with the object, and its absence is
        // checked after the block.
        runtimeDirectory = given["XDG_RUNTIME_DIR"];
        EXPECT_TRUE(std::filesystem::is_directory(runtimeDirectory));
        EXPECT_TRUE(std::filesystem::is_empty(runtimeDirectory));
    }
    // Removed again so that later tests in this process do not inherit the values set above.
    for (const auto& [name, value] : desktop)
        unsetenv(name);
    // LANG and XDG_RUNTIME_DIR are left out of this list because the constructor sets them anew;
    // they are checked by value below.
    for (const char* name : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS",
                             "VELMORA_DISPLAY", "LC_ALL", "LC_CTYPE", "VELMORA_CODE_PAGE"})
        EXPECT_EQ(given.count(name), 0u) << name;
    EXPECT_EQ(given["DISPLAY"], ":42");
    EXPECT_EQ(given["VELMORA_KEPT"], "changed");
    EXPECT_EQ(given["LANG"], "C.UTF-8");
    EXPECT_TRUE(runtimeDirectory.starts_with(std::filesystem::temp_directory_path().string()))
        << runtimeDirectory;
    EXPECT_FALSE(std::filesystem::exists(runtimeDirectory)) << "removed with the environment";
}

// Each case counts how often the condition is asked; the 200ms timeout bounds only the case that
// is never true.
TEST(WaitUntil, AnswersWhetherTheConditionCameTrueAndAsksNoMoreThanNeeded) {
    const struct {
        const char* name;
        int trueFromTry; // 0: never
        bool expected;
        int expectedTries; // -1: as many as fit the timeout
    } cases[] = {
        {"true at once", 1, true, 1},
        {"true at the third try", 3, true, 3},
        {"never true", 0, false, -1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        int tries = 0;
        const auto started = std::chrono::steady_clock::now();
        const bool came = waitUntil(
            [&] {
                ++tries;
                // With trueFromTry 3 the condition answers false, false, then true, so a wait that
                // stops at the first true answer asks exactly three times. With 0 it never answers
                // true.
                return each.trueFromTry > 0 && tries >= each.trueFromTry;
            },
            200ms);
        EXPECT_EQ(came, each.expected);
        // expectedTries of -1 leads to the else branch: the wait must have used the whole timeout
        // and asked more than twice, so it polls rather than asking once and sleeping.
        if (each.expectedTries > 0) {
            EXPECT_EQ(tries, each.expectedTries);
        } else {
            EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms) << "gave up early";
            EXPECT_GT(tries, 2) << "asked again while waiting";
        }
    }
}

// Opens a connection and closes it at once; the only answer is whether the server accepted one.
bool canConnect(const std::string& displayName) {
    ::Display* display = XOpenDisplay(displayName.c_str());
    if (display) XCloseDisplay(display);
    return display != nullptr;
}

// The name, DISPLAY and a connection are checked while the server lives; after the block, the
// server must no longer accept connections.
TEST(XvfbServer, IsThereUntilEndedAndPointsDisplayAtItself) {
    std::string name;
    {
        XvfbServer server;
        name = server.name();
        ASSERT_EQ(name.front(), ':');
        EXPECT_EQ(std::string(std::getenv("DISPLAY")), name);
        EXPECT_TRUE(canConnect(name));
    }
    EXPECT_FALSE(canConnect(name)) << "still there after its end";
}

TEST(XvfbServer, KillEndsItAtOnce) {
    XvfbServer server;
    const std::string name = server.name();
    // kill() must end the server while the object still exists, so a connection right after it
    // fails.
    server.kill();
    EXPECT_FALSE(canConnect(name));
}

// A death test's child is such a fork: it leaves through exit(), which ends the static and
// suite-wide objects it copied from its parent.
TEST(XvfbServer, AForkedChildEndingDoesNotEndItsParentsServer) {
    auto server = std::make_unique<XvfbServer>();
    const std::string name = server->name();
    // The child kills and destroys its copy of the server and leaves through _exit, which runs no
    // atexit handlers or static destructors. The parent's server must still accept connections
    // afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        server->kill();
        server.reset();
        _exit(0);
    }
    int status = 0;
    // Waiting for the child makes the connection check run only after the child has fully ended.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(canConnect(name));
}

} // namespace
