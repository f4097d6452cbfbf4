// The whole velmora program on a compositor of our own (tests/support), for what Debian's
// compositors do not do: offer the fractional scale, where, told a preferred scale of 1.5,
// velmora draws its buffer at round(logical size x 1.5) device pixels, shows it through the
// viewport on the logical size with buffer scale 1, and draws again at each new preferred
// scale; and report a protocol error, which ends velmora with one line and exit code 1.
#include "program_environment.h"
#include "test_compositor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <string>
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

} // namespace
