// The whole program on a real X server: the built velmora under a private Xvfb, typed into and
// clicked through XTEST (mostly on the test's own connection), its window read back with XGetImage,
// its properties with XGetWindowProperty, its clipboard fed by xclip, and its exit code checked.
// gtest first: Xlib's None and Bool macros would rewrite names inside it.
#include <gtest/gtest.h>

#include "keyboard_layout.h"
#include "program_environment.h"
#include "shell_command.h"
#include "temporary_folder.h"
#include "wait_until.h"
#include "x_inspection.h"
#include "x_server_test.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace velmora::testing;

// Points in the form's client area (the window is its client area on X11).
constexpr int firstBoxX = 100, firstBoxY = 34;
constexpr int heartX = 238, heartY = 33;
constexpr int barRow = 75;
// The bar's colours, from the drawing theme: the filled part and the empty track.
constexpr unsigned long barFill = 0x06B025;
constexpr unsigned long barTrack = 0xE6E6E6;
// The bar is 461 pixels wide; its 1-pixel frame leaves this much inside for fill and track.
constexpr int barInside = 459;

// How long the program may take to show, change or end (the machine is loaded).
constexpr auto programTimeout = std::chrono::seconds(15);

// One running velmora, its window, and the end of it.
class Velmora {
public:
    // On the X display the inspector looks at.
    explicit Velmora(::Display* inspector) : Velmora(inspector, DisplayString(inspector)) {}
    // On the display of this name, nothing of the caller's desktop given.
    Velmora(::Display* inspector, const std::string& displayName) : observer(inspector) {
        ProgramEnvironment environment({"DISPLAY=" + displayName});
        std::vector<char*> argv = {const_cast<char*>(VELMORA_PROGRAM), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        errorFile = std::tmpfile();
        posix_spawn_file_actions_adddup2(&actions, fileno(errorFile), 2);
        posix_spawn(&process, VELMORA_PROGRAM, &actions, nullptr, argv.data(),
                    environment.pointers());
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Velmora() {
        if (process > 0 && !exitCode) {
            kill(process, SIGKILL);
            waitpid(process, nullptr, 0);
        }
        std::fclose(errorFile);
    }

    // The shown, painted window of this process; 0 if it never came.
    Window waitForWindow() {
        waitUntil([&] { return (window = findWindow()) != 0 && barPixels().second > 0; },
                  programTimeout);
        return window;
    }

    // The bar's fill in whole percent of its track, measured on the screen.
    std::pair<int, int> barPixels() {
        XImage* image = XGetImage(observer, window, 0, barRow, 469, 1, AllPlanes, ZPixmap);
        if (!image) return {0, 0};
        int filled = 0, empty = 0;
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, 0) & 0xFFFFFF;
            filled += pixel == barFill;
            empty += pixel == barTrack;
        }
        XDestroyImage(image);
        return {filled, empty};
    }
    unsigned long pixel(int x, int y) { return pixelAt(observer, window, x, y); }
    int barPercent() {
        const auto [filled, empty] = barPixels();
        return filled + empty == 0 ? -1 : (200 * filled + filled + empty) / (2 * (filled + empty));
    }

    // Whether the process is still there (not ended, not even as a zombie).
    bool running() {
        if (exitCode) return false;
        int status = 0;
        if (waitpid(process, &status, WNOHANG) != process) return true;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }

    std::optional<int> waitForExit() {
        waitUntil(
            [&] {
                int status = 0;
                if (waitpid(process, &status, WNOHANG) != process) return false;
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            },
            programTimeout);
        return exitCode;
    }

    std::string errorOutput() {
        std::string text;
        std::rewind(errorFile);
        for (int c; (c = std::fgetc(errorFile)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

    pid_t processId() const { return process; }
    Window window = 0;

private:
    Window findWindow() {
        const std::vector<unsigned long> ours = {static_cast<unsigned long>(process)};
        return topLevelWindow(observer, [&](Window candidate) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(observer, candidate, &attributes);
            return attributes.map_state == IsViewable &&
                   readProperty(observer, candidate, "_NET_WM_PID").longs == ours;
        });
    }

    ::Display* observer;
    pid_t process = -1;
    std::FILE* errorFile = nullptr;
    std::optional<int> exitCode;
};

class VelmoraOnX11 : public XServerTest {
protected:
    static void SetUpTestSuite() {
        // A program that died takes its window along: reading it back must fail the test,
        // not end the test program through Xlib's default error handler.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        XServerTest::SetUpTestSuite();
        // A layout with the ë of "Zoë" on a key of its own, to be typed with.
        ::Display* display = XOpenDisplay(server().name().c_str());
        addKeysToLayout(display, {XK_ediaeresis});
        XCloseDisplay(display);
    }

    void focus(Window window) { giveFocus(observer, window); }
    // All input goes through XTEST on our own connection, each step synced: the server takes
    // one client's requests in order, but not two clients' (xdotool's last keys could be taken
    // after a click or a focus change that another client asked for later).
    void press(KeySym key, std::vector<KeySym> held = {}) {
        for (const KeySym modifier : held)
            XTestFakeKeyEvent(observer, XKeysymToKeycode(observer, modifier), True, CurrentTime);
        const KeyCode code = XKeysymToKeycode(observer, key);
        XTestFakeKeyEvent(observer, code, True, CurrentTime);
        XTestFakeKeyEvent(observer, code, False, CurrentTime);
        for (const KeySym modifier : held)
            XTestFakeKeyEvent(observer, XKeysymToKeycode(observer, modifier), False, CurrentTime);
        XSync(observer, False);
    }
    void typeInOrder(const std::vector<KeySym>& keys) {
        for (const KeySym key : keys)
            press(key);
    }
    // UTF-8 text of Latin-1 characters, whose keysyms are their code points; Shift where the
    // layout has the character on a key's second level.
    void typeText(const std::string& text) {
        for (std::size_t at = 0; at < text.size(); ++at) {
            unsigned codePoint = static_cast<unsigned char>(text[at]);
            if (codePoint >= 0xC0 && at + 1 < text.size())
                codePoint =
                    ((codePoint & 0x1F) << 6) | (static_cast<unsigned char>(text[++at]) & 0x3F);
            const KeySym key = codePoint;
            const KeyCode code = XKeysymToKeycode(observer, key);
            if (XkbKeycodeToKeysym(observer, code, 0, 0) == key)
                press(key);
            else
                press(key, {XK_Shift_L});
        }
    }
    // Both names as a person types them into the focused form: the first, Tab, the partner's.
    void typeNames(const std::string& name, const std::string& partner) {
        typeText(name);
        press(XK_Tab);
        typeText(partner);
    }
    void click(Window window, int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(observer, window, DefaultRootWindow(observer), x, y, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(observer, DefaultScreen(observer), rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(observer, 1, True, CurrentTime);
        XTestFakeButtonEvent(observer, 1, False, CurrentTime);
        XSync(observer, False);
    }
    std::string property(Window window, const char* name) {
        return readProperty(observer, window, name).bytes;
    }
    // Each icon of _NET_WM_ICON as width x height, checking that its pixels are all there.
    std::vector<std::pair<unsigned long, unsigned long>> iconSizes(Window window) {
        const std::vector<unsigned long> longs =
            readProperty(observer, window, "_NET_WM_ICON").longs;
        std::vector<std::pair<unsigned long, unsigned long>> sizes;
        for (std::size_t at = 0; at + 2 <= longs.size();) {
            const unsigned long width = longs[at], height = longs[at + 1];
            at += 2 + width * height;
            sizes.emplace_back(width, at <= longs.size() ? height : 0);
        }
        return sizes;
    }
};

TEST_F(VelmoraOnX11, WindowCarriesTitleAndIcons) {
    Velmora velmora(observer);
    const Window window = velmora.waitForWindow();
    ASSERT_NE(window, 0u) << velmora.errorOutput();
    EXPECT_EQ(property(window, "_NET_WM_NAME"), "Velmora 2 - Quillbrook Development");
    EXPECT_EQ(property(window, "WM_NAME"), "Velmora 2 - Quillbrook Development");
    EXPECT_EQ(property(window, "WM_CLASS"), std::string("velmora\0Velmora\0", 16));
    // A window manager gives the keyboard only to a window that asks for it (ICCCM 4.1.7).
    XWMHints* hints = XGetWMHints(observer, window);
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->flags & InputHint);
    EXPECT_TRUE(hints->input);
    EXPECT_TRUE(hints->flags & StateHint);
    EXPECT_EQ(hints->initial_state, NormalState);
    XFree(hints);
    // The class's large icon, then its small one (16 x 16).
    const auto icons = iconSizes(window);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].first, icons[0].second);
    EXPECT_GT(icons[0].first, 16u);
    EXPECT_EQ(icons[1], std::make_pair(16ul, 16ul));
}

struct TypedCase {
    const char* name; // UTF-8
    const char* partner;
    int percent;
    KeySym ending; // the key that ends the program, with Alt when altHeld
    bool altHeld;
};

TEST_F(VelmoraOnX11, TypedNamesAndTheHeartFillTheBarAndEscapeOrAltF4Ends) {
    const TypedCase cases[] = {{"Alice", "Bob", 1, XK_Escape, false},
                               {"Zo\xC3\xAB", "Anna", 78, XK_F4, true}};
    for (const TypedCase& each : cases) {
        SCOPED_TRACE(each.name);
        Velmora velmora(observer);
        const Window window = velmora.waitForWindow();
        ASSERT_NE(window, 0u) << velmora.errorOutput();
        focus(window);
        typeNames(each.name, each.partner);
        click(window, heartX, heartY);
        waitUntil([&] { return velmora.barPercent() == each.percent; }, programTimeout);
        const auto [filled, empty] = velmora.barPixels();
        EXPECT_EQ(filled + empty, barInside) << "the bar's inside, fill and track";
        EXPECT_EQ(filled, each.percent * barInside / 100);
        press(each.ending, each.altHeld ? std::vector<KeySym>{XK_Alt_L} : std::vector<KeySym>{});
        EXPECT_EQ(velmora.waitForExit(), 0) << velmora.errorOutput();
    }
}

TEST_F(VelmoraOnX11, WindowManagersCloseRequestEndsEachCopyWithZero) {
    Velmora first(observer);
    const Window firstWindow = first.waitForWindow();
    ASSERT_NE(firstWindow, 0u) << first.errorOutput();
    // Both copies ask for the same place; moved aside, as a window manager would place it, the
    // first is exposed and repaints from its own copy of the pixels.
    XMoveWindow(observer, firstWindow, 500, 500);
    XSync(observer, False);
    Velmora second(observer);
    const Window secondWindow = second.waitForWindow();
    ASSERT_NE(secondWindow, 0u) << second.errorOutput();
    EXPECT_TRUE(waitUntil([&] { return first.barPixels().second > 0; }, programTimeout));
    requestClose(observer, firstWindow);
    EXPECT_EQ(first.waitForExit(), 0) << first.errorOutput();
    EXPECT_EQ(kill(second.processId(), 0), 0) << "the other copy lives on";
    EXPECT_GT(second.barPixels().second, 0) << "and still shows its form";
    requestClose(observer, secondWindow);
    EXPECT_EQ(second.waitForExit(), 0) << second.errorOutput();
}

TEST_F(VelmoraOnX11, PasteFromAnotherClientReachesTheFirstBox) {
    Velmora velmora(observer);
    const Window window = velmora.waitForWindow();
    ASSERT_NE(window, 0u) << velmora.errorOutput();
    focus(window);
    runCommand("printf 'Zo\\303\\253' | xclip -selection clipboard -i -loops 1");
    click(window, firstBoxX, firstBoxY);
    press(XK_v, {XK_Control_L});
    press(XK_Tab);
    typeText("Anna");
    click(window, heartX, heartY);
    waitUntil([&] { return velmora.barPercent() == 78; }, programTimeout);
    EXPECT_EQ(velmora.barPercent(), 78);
    press(XK_Escape);
    EXPECT_EQ(velmora.waitForExit(), 0) << velmora.errorOutput();
}

// xdotool's press and release reach the program together; before the keyboard is set up at
// the first key, the key is up again long before its message is retrieved.
TEST_F(VelmoraOnX11, EscapeAsTheFirstKeyEndsItAtOnce) {
    Velmora velmora(observer);
    const Window window = velmora.waitForWindow();
    ASSERT_NE(window, 0u) << velmora.errorOutput();
    focus(window);
    runCommand("xdotool key Escape");
    EXPECT_EQ(velmora.waitForExit(), 0) << velmora.errorOutput();
}

// The press and the release reach the server in one request buffer, so the key is up again
// before the program can look at the key state. Its key-down message still ends it, each time.
TEST_F(VelmoraOnX11, AZeroLengthEscapeTapEndsItEveryTime) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Velmora velmora(observer);
        const Window window = velmora.waitForWindow();
        ASSERT_NE(window, 0u) << velmora.errorOutput();
        focus(window);
        typeInOrder({XK_Escape});
        EXPECT_EQ(velmora.waitForExit(), 0) << velmora.errorOutput();
    }
}

// Escape held down in another client's window while Velmora handles a click: the key was
// not pressed in Velmora, so it goes on; only an Escape it gets ends it.
TEST_F(VelmoraOnX11, EscapeInAnotherWindowLeavesItRunning) {
    Velmora velmora(observer);
    const Window window = velmora.waitForWindow();
    ASSERT_NE(window, 0u) << velmora.errorOutput();
    focus(window);
    typeInOrder({XK_a, XK_l, XK_i, XK_c, XK_e}); // the first name alone scores 30

    const Window other =
        XCreateSimpleWindow(observer, DefaultRootWindow(observer), 600, 400, 80, 80, 0, 0, 0);
    XMapWindow(observer, other);
    ASSERT_TRUE(waitUntil(
        [&] {
            XWindowAttributes attributes{};
            XGetWindowAttributes(observer, other, &attributes);
            return attributes.map_state == IsViewable;
        },
        programTimeout));
    focus(other);
    const KeyCode escape = XKeysymToKeycode(observer, XK_Escape);
    XTestFakeKeyEvent(observer, escape, True, CurrentTime);
    XSync(observer, False);
    // The sign that Velmora handled messages while the key was down: the click's score.
    click(window, heartX, heartY);
    waitUntil([&] { return velmora.barPercent() == 30; }, programTimeout);
    EXPECT_EQ(velmora.barPercent(), 30) << velmora.errorOutput();
    XTestFakeKeyEvent(observer, escape, False, CurrentTime);
    XSync(observer, False);
    EXPECT_TRUE(velmora.running());

    focus(window);
    typeInOrder({XK_Escape});
    EXPECT_EQ(velmora.waitForExit(), 0) << velmora.errorOutput();
    XDestroyWindow(observer, other);
}

// Any client may resize our window; past 23170 x 23170 the pixel offsets of a whole window
// no longer fit an int. The window is drawn up to the largest surface and the program goes on.
TEST_F(VelmoraOnX11, AHugeResizeIsDrawnAndTheProgramGoesOn) {
    Velmora velmora(observer);
    const Window window = velmora.waitForWindow();
    ASSERT_NE(window, 0u) << velmora.errorOutput();
    const unsigned long background = velmora.pixel(3, 60);
    XResizeWindow(observer, window, 23171, 23171);
    XSync(observer, False);
    // Painted at the new size: the background reaches far beyond the old client area.
    EXPECT_TRUE(waitUntil([&] { return velmora.pixel(1000, 900) == background; }, programTimeout))
        << velmora.errorOutput();
    requestClose(observer, window);
    EXPECT_EQ(velmora.waitForExit(), 0) << velmora.errorOutput();
}

// Openbox, as Debian ships it (its own settings, none of the caller's), on the suite's server:
// the window manager decides who gets the keyboard, by the window's hints, and frames it.
class VelmoraUnderAWindowManager : public VelmoraOnX11 {
protected:
    static void SetUpTestSuite() {
        VelmoraOnX11::SetUpTestSuite();
        ProgramEnvironment environment({"DISPLAY=" + server().name(),
                                        "XDG_CONFIG_HOME=" + settings().path().string(),
                                        "XDG_CACHE_HOME=" + settings().path().string()});
        std::vector<char*> argv = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"),
                                   nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnp(&windowManager, "openbox", &actions, nullptr, argv.data(),
                     environment.pointers());
        posix_spawn_file_actions_destroy(&actions);
        // Managing the screen once it frames a window of ours; a window shown before that
        // could be left to itself.
        ::Display* display = XOpenDisplay(server().name().c_str());
        const Window probe =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display, probe);
        managing = waitUntil([&] { return parentOf(display, probe) != DefaultRootWindow(display); },
                             programTimeout);
        XDestroyWindow(display, probe);
        XCloseDisplay(display);
    }
    static void TearDownTestSuite() {
        if (windowManager > 0) {
            kill(windowManager, SIGTERM);
            waitpid(windowManager, nullptr, 0);
        }
        VelmoraOnX11::TearDownTestSuite();
    }
    static testsupport::TemporaryFolder& settings() {
        static testsupport::TemporaryFolder folder;
        return folder;
    }

    static Window parentOf(::Display* display, Window window) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, window, &root, &parent, &children, &count);
        if (children) XFree(children);
        return parent;
    }
    Window focused() {
        Window window = 0;
        int revertTo = 0;
        XGetInputFocus(observer, &window, &revertTo);
        return window;
    }

    static inline pid_t windowManager = -1;
    static inline bool managing = false;
};

TEST_F(VelmoraUnderAWindowManager, AClickGivesItTheKeyboardAndTheNamesAreTyped) {
    ASSERT_TRUE(managing) << "openbox did not manage the screen";
    Velmora velmora(observer);
    const Window window = velmora.waitForWindow();
    ASSERT_NE(window, 0u) << velmora.errorOutput();
    // Another window shown after it takes the keyboard, as the window manager gives it to each
    // new window; out of the way, where it asks to be.
    const Window other =
        XCreateSimpleWindow(observer, DefaultRootWindow(observer), 900, 700, 40, 40, 0, 0, 0);
    XSizeHints place{};
    place.flags = USPosition;
    place.x = 900;
    place.y = 700;
    XSetWMNormalHints(observer, other, &place);
    XMapWindow(observer, other);
    ASSERT_TRUE(waitUntil([&] { return focused() == other; }, programTimeout));
    click(window, firstBoxX, firstBoxY);
    EXPECT_TRUE(waitUntil([&] { return focused() == window; }, programTimeout))
        << "the window manager did not give it the keyboard";
    typeNames("Alice", "Bob");
    click(window, heartX, heartY);
    waitUntil([&] { return velmora.barPercent() == 1; }, programTimeout);
    EXPECT_EQ(velmora.barPercent(), 1) << "the names typed";
    press(XK_Escape);
    EXPECT_EQ(velmora.waitForExit(), 0) << velmora.errorOutput();
    XDestroyWindow(observer, other);
}

// A display that takes the connection and never says a word: a listening socket that nobody
// reads, on a Unix socket under /tmp/.X11-unix or on TCP, at a display number nobody uses.
class SilentDisplay {
public:
    explicit SilentDisplay(bool tcp) {
        for (int number = 900; number < 1000 && name.empty(); ++number)
            if (tcp ? listenOnTcp(number) : listenOnUnixSocket(number))
                name = (tcp ? "127.0.0.1:" : ":") + std::to_string(number);
    }
    ~SilentDisplay() {
        if (socketFile >= 0) close(socketFile);
        if (!path.empty()) unlink(path.c_str());
    }
    std::string name;

private:
    bool listenOnUnixSocket(int number) {
        mkdir("/tmp/.X11-unix", 01777);
        const std::string candidate = "/tmp/.X11-unix/X" + std::to_string(number);
        if (access(candidate.c_str(), F_OK) == 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        candidate.copy(address.sun_path, sizeof address.sun_path - 1);
        if (!listenOn(AF_UNIX, reinterpret_cast<sockaddr*>(&address), sizeof address)) return false;
        path = candidate;
        return true;
    }
    bool listenOnTcp(int number) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return listenOn(AF_INET, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    bool listenOn(int family, const sockaddr* address, socklen_t size) {
        const int candidate = socket(family, SOCK_STREAM, 0);
        if (candidate < 0) return false;
        if (bind(candidate, address, size) != 0 || listen(candidate, 8) != 0) {
            close(candidate);
            return false;
        }
        socketFile = candidate;
        return true;
    }

    int socketFile = -1;
    std::string path;
};

TEST(VelmoraOnASilentDisplay, StartUpEndsAfterTheTimeoutWithOneLineAndOne) {
    for (const bool tcp : {false, true}) {
        SilentDisplay silent(tcp);
        ASSERT_FALSE(silent.name.empty());
        SCOPED_TRACE(silent.name);
        const auto started = std::chrono::steady_clock::now();
        Velmora velmora(nullptr, silent.name);
        EXPECT_EQ(velmora.waitForExit(), 1) << velmora.errorOutput();
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        const std::string error = velmora.errorOutput();
        EXPECT_EQ(error, "velmora: the X server \"" + silent.name +
                             "\" did not answer within 5 seconds\n");
    }
}

TEST(VelmoraLosingTheServer, EndsWithOneLineAndNonZero) {
    XvfbServer doomed;
    ::Display* observer = XOpenDisplay(doomed.name().c_str());
    ASSERT_NE(observer, nullptr);
    Velmora velmora(observer);
    ASSERT_NE(velmora.waitForWindow(), 0u) << velmora.errorOutput();
    XCloseDisplay(observer);
    doomed.kill();
    const auto exitCode = velmora.waitForExit();
    ASSERT_TRUE(exitCode.has_value()) << "still running";
    EXPECT_NE(*exitCode, 0);
    const std::string error = velmora.errorOutput();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("lost the connection to the X server"), std::string::npos) << error;
}

} // namespace
