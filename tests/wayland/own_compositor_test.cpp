// The whole velmora program on a compositor of our own (tests/support), for what Debian's
// compositors do not do: offer the fractional scale, where, told a preferred scale of 1.5,
// velmora draws its buffer at round(logical size x 1.5) device pixels, shows it through the
// viewport on the logical size with buffer scale 1, and draws again at each new preferred
// scale; report a protocol error, which ends velmora with one line and exit code 1; hand over
// a keymap that is no keymap, or a file shorter than it announces; and configure absurd sizes
// while velmora draws its own title bar.
#include "program_environment.h"
#include "test_compositor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using velmora::testing::CommittedPicture;
using velmora::testing::TestCompositor;

// The machine is shared and loaded: generous, and only a broken program waits this long.
constexpr std::chrono::seconds timeout{20};

// velmora on the compositor, forced to Wayland, its standard error kept; killed at the end if
// it has not ended.
class Velmora {
public:
    explicit Velmora(const TestCompositor& compositor) {
        velmora::testing::ProgramEnvironment environment(
            {"XDG_RUNTIME_DIR=" + compositor.runtimeDirectory(),
             "WAYLAND_DISPLAY=" + compositor.socketName(), "VELMORA_DISPLAY=wayland"});
        char errors[] = "/tmp/velmora-errors-XXXXXX";
        errors_ = mkstemp(errors);
        unlink(errors);
        process_ = fork();
        if (process_ == 0) {
            dup2(errors_, STDERR_FILENO);
            char* arguments[] = {const_cast<char*>(VELMORA_PROGRAM), nullptr};
            execve(VELMORA_PROGRAM, arguments, environment.pointers());
            _exit(127);
        }
    }
    ~Velmora() {
        if (running()) {
            kill(process_, SIGKILL);
            waitpid(process_, nullptr, 0);
        }
        close(errors_);
    }
    bool running() {
        if (!ended_) ended_ = waitpid(process_, &status_, WNOHANG) == process_;
        return !ended_;
    }
    // -1 while it runs or when a signal ended it.
    int exitCode() { return !running() && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    std::string errorOutput() const {
        std::string text(4096, '\0');
        const ssize_t length = pread(errors_, text.data(), text.size(), 0);
        text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        return text;
    }

private:
    pid_t process_ = -1;
    int errors_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

int rounded(int logical, double scale) {
    return static_cast<int>(std::lround(logical * scale)); // .5 away from zero
}

class OnOurCompositor : public testing::Test {
protected:
    // Serves until velmora commits a picture of this many device pixels a side, or fails.
    CommittedPicture pictureAt(double scale, Velmora& velmora) {
        const bool shown = compositor.serveUntil(
            [&] {
                if (!velmora.running()) return true;
                const auto& pictures = compositor.pictures();
                return !pictures.empty() &&
                       pictures.back().bufferWidth ==
                           rounded(pictures.back().geometryWidth, scale) &&
                       pictures.back().bufferHeight ==
                           rounded(pictures.back().geometryHeight, scale);
            },
            timeout);
        EXPECT_TRUE(velmora.running()) << "velmora ended";
        EXPECT_TRUE(shown) << "no picture at " << scale;
        return compositor.pictures().empty() ? CommittedPicture{} : compositor.pictures().back();
    }

    TestCompositor compositor;
};

TEST_F(OnOurCompositor, BuffersAreDrawnAtThePreferredScaleAndShownOnTheLogicalSize) {
    compositor.setPreferredScale(180);
    Velmora velmora(compositor);
    for (const int scale : {180, 240, 150, 120}) {
        SCOPED_TRACE(scale);
        if (scale != 180) compositor.setPreferredScale(scale);
        const CommittedPicture picture = pictureAt(scale / 120.0, velmora);
        EXPECT_EQ(compositor.title(), "Velmora 2 - Quillbrook Development");
        // The form's client area, as it asks for it.
        EXPECT_EQ(picture.geometryWidth, 469);
        EXPECT_EQ(picture.geometryHeight, 86);
        EXPECT_EQ(picture.bufferWidth, rounded(469, scale / 120.0));
        EXPECT_EQ(picture.bufferHeight, rounded(86, scale / 120.0));
        EXPECT_EQ(picture.bufferScale, 1);
        EXPECT_EQ(picture.viewportWidth, 469);
        EXPECT_EQ(picture.viewportHeight, 86);
    }
}

TEST_F(OnOurCompositor, AProtocolErrorEndsItWithOneLineAndOne) {
    compositor.setPreferredScale(180);
    compositor.refuseBuffers();
    Velmora velmora(compositor);
    EXPECT_TRUE(compositor.serveUntil([&] { return !velmora.running(); }, timeout));
    EXPECT_EQ(velmora.exitCode(), 1);
    EXPECT_THAT(velmora.errorOutput(),
                testing::MatchesRegex("velmora: the Wayland compositor reported a protocol "
                                      "error: wl_surface@[0-9]+, code 2\n"));
}

// A compositor may hand over a keymap that is not one, or a file that does not hold what it
// announces (reading past a file's end through a mapping is SIGBUS): velmora goes on with
// keys that work, Escape ends it, and it says nothing.
void expectEscapeEndsItGivenTheKeymap(int file, std::uint32_t announced) {
    constexpr std::uint32_t escape = 1; // evdev's KEY_ESC
    TestCompositor compositor;
    compositor.useKeymapFile(file, announced);
    Velmora velmora(compositor);
    ASSERT_TRUE(compositor.serveUntil([&] { return compositor.keyboardFocused(); }, timeout));
    compositor.key(escape, true);
    compositor.key(escape, false);
    EXPECT_TRUE(compositor.serveUntil([&] { return !velmora.running(); }, timeout))
        << "Escape did not end it";
    EXPECT_EQ(velmora.exitCode(), 0);
    EXPECT_EQ(velmora.errorOutput(), "");
}

TEST(OnACompositorOfOurs, AKeymapThatCannotBeUsedLeavesKeysThatWork) {
    const std::string garbage = "xkb_keymap { \xFF\x01 not a keymap at all";
    const struct {
        const char* name;
        std::string bytes;
        std::uint32_t announced;
    } cases[] = {
        {"an empty file announced as 64 KiB", "", 65536},
        {"a page without a NUL announced as 1 MiB", std::string(4096, 'k'), 1 << 20},
        {"garbage", garbage, static_cast<std::uint32_t>(garbage.size())},
        {"empty", "", 0},
        {"announced past any keymap's size", garbage, 64 << 20},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const int file = memfd_create("keymap", MFD_CLOEXEC);
        ASSERT_EQ(write(file, each.bytes.data(), each.bytes.size()),
                  static_cast<ssize_t>(each.bytes.size()));
        expectEscapeEndsItGivenTheKeymap(file, each.announced);
    }
    SCOPED_TRACE("a pipe");
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    ASSERT_EQ(write(pipeEnds[1], garbage.data(), garbage.size()),
              static_cast<ssize_t>(garbage.size()));
    close(pipeEnds[1]);
    expectEscapeEndsItGivenTheKeymap(pipeEnds[0], static_cast<std::uint32_t>(garbage.size()));
}

// Where the compositor draws no decorations, our title bar spans the client area as velmora
// shows it, whatever size the compositor asked for: the program keeps its window within its
// smallest and largest size.
TEST_F(OnOurCompositor, OurTitleBarIsAsWideAsTheClientArea) {
    compositor.offerSubsurfaces();
    Velmora velmora(compositor);
    const auto latest = [&](bool subsurface) {
        const auto pictures = compositor.pictures();
        const auto found =
            std::find_if(pictures.rbegin(), pictures.rend(), [&](const CommittedPicture& each) {
                return each.subsurface == subsurface;
            });
        return found == pictures.rend() ? CommittedPicture{} : *found;
    };
    // Without a preferred scale the buffers are drawn at 1 and shown through the viewport.
    const auto barSpansTheClientArea = [&](int formerWidth) {
        const CommittedPicture client = latest(false);
        const CommittedPicture bar = latest(true);
        return client.bufferWidth != formerWidth && bar.bufferWidth == client.bufferWidth &&
               bar.viewportWidth == client.viewportWidth && bar.bufferHeight == 24;
    };
    ASSERT_TRUE(compositor.serveUntil([&] { return barSpansTheClientArea(0); }, timeout));
    EXPECT_EQ(latest(false).bufferWidth, 469);
    for (const auto& [width, height] : {std::pair{65535, 300}, std::pair{1, 40000}}) {
        SCOPED_TRACE(width);
        const int former = latest(false).bufferWidth;
        compositor.configure(width, height);
        EXPECT_TRUE(compositor.serveUntil([&] { return barSpansTheClientArea(former); }, timeout))
            << "client " << latest(false).bufferWidth << ", bar " << latest(true).bufferWidth;
        EXPECT_TRUE(velmora.running());
    }
}

} // namespace
