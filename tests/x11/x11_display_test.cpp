// The X11 display backend against a real X server: a private Xvfb, driven through the
// DisplayBackend interface like the core drives it, inspected from a second X client (properties,
// pixels read back with XGetImage), fed real input through XTEST (xdotool) and a real
// clipboard peer (xclip).
// gtest first: Xlib's None and Bool macros would rewrite names inside it.
#include <gtest/gtest.h>

#include "display/x11/x11_display.h"
#include "display/x11/xlib.h"
#include "keyboard_layout.h"
#include "shell_command.h"
#include "temporary_folder.h"
#include "text/typed_text.h"
#include "text/utf8.h"
#include "wait_until.h"
#include "x_inspection.h"
#include "x_server_test.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <poll.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform;
using namespace velmora::testing;

// F1 to F12 are consecutive virtual keys, so F12 is F1 plus 11. keyPresses appends F12 as its end
// marker and drops its presses, so a key case must not type F12 itself.
constexpr int virtualKeyF12 = VK_F1 + 11;
// How long the server, xdotool and xclip may take to bring what a test waits for.
constexpr auto eventTimeout = std::chrono::seconds(10);
// Twice the event timeout: these waits include starting an xclip process, and multi-megabyte
// transfers that go out in parts.
constexpr auto clipboardTimeout = std::chrono::seconds(20);

// ---- fixture -----------------------------------------------------------------------------

class X11DisplayTest : public XServerTest {
protected:
    // The base setup runs first, so the server and the observer connection exist before the
    // backend connects. A null backend ends the test there with the reason openX11Display wrote.
    void SetUp() override {
        XServerTest::SetUp();
        std::string error;
        display = openX11Display(error);
        ASSERT_NE(display, nullptr) << error;
    }
    // The windows go before the display that opened them.
    void TearDown() override {
        windows.clear();
        display.reset();
        // The base teardown comes last, after the backend has let go of its connection.
        XServerTest::TearDown();
    }

    // Window handles are only keys that the backend hands back in its events. The tests use small
    // numbers to tell windows apart and never dereference them.
    static HWND handle(std::uintptr_t number) { return reinterpret_cast<HWND>(number); }

    // Opens a visible window and waits until the server has mapped it.
    Window openShownWindow(HWND window, const std::string& title, int width, int height) {
        TopLevelWindow description;
        description.title = title;
        // Leaves placement to the server, or to a window manager if one runs.
        description.position = TopLevelWindow::desktopChooses;
        description.clientWidth = width;
        description.clientHeight = height;
        description.visible = true;
        // Kept in `windows`, so the backend's window lives until the test erases it or TearDown
        // clears the map.
        windows[window] = display->openWindow(window, description);
        // The first Exposed event, from any window, shows that the window is mapped and ready to
        // paint. The events before it are dropped.
        eventsUntil([](const DisplayEvent& event) { return event.kind == EventKind::Exposed; });
        // Looked up from the observer by its _NET_WM_NAME, so each test gives its open windows
        // distinct titles.
        return windowTitled(title);
    }

    // The events up to and including the first that `last` accepts (bounded, never hangs).
    std::vector<DisplayEvent> eventsUntil(const std::function<bool(const DisplayEvent&)>& last) {
        std::vector<DisplayEvent> events;
        const bool came = waitUntil(
            [&] {
                // Drains the queue without blocking. Events gathered on earlier polls stay in
                // `events`, so the result spans every poll of the wait.
                for (DisplayEvent event; display->nextEvent(event, Wait::No);) {
                    events.push_back(event);
                    // Stops at the first accepted event. Events after it stay in the backend's
                    // queue for the next call.
                    if (last(event)) return true;
                }
                return false;
            },
            eventTimeout);
        // A timeout is a non-fatal failure: the test goes on with whatever events did come.
        if (!came) ADD_FAILURE() << "the expected event did not come";
        return events;
    }

    Window windowTitled(const std::string& title) {
        return topLevelWindow(observer, [&](Window window) {
            // Compares raw bytes, so a UTF-8 title matches only when it is byte for byte the same.
            return readProperty(observer, window, atom("_NET_WM_NAME")).bytes == title;
        });
    }

    // With only_if_exists False the atom is created if needed, so it can always be compared
    // against a property's values.
    Atom atom(const char* name) { return XInternAtom(observer, name, False); }

    // A round trip on the backend's own connection: the server has then handled everything
    // the backend sent before, and the observer sees its effects.
    void settle() { display->isKeyDown(VK_SHIFT); }

    // The giveFocus request goes out on the observer's connection.
    void focus(Window window) {
        giveFocus(observer, window);
        // Waiting for FocusGained means the keys typed next reach this window and not the one that
        // had the focus before.
        eventsUntil([](const DisplayEvent& event) { return event.kind == EventKind::FocusGained; });
    }

    // Our clipboard as xclip reads it in the target named. xclip waits for our answers, which
    // we give inside nextEvent: it is pumped meanwhile (bounded, never hangs).
    std::string readWithXclip(const std::string& target) {
        // xclip runs on another thread because it blocks until the owner answers. The owner is the
        // backend, and it answers only while this thread pumps nextEvent.
        auto reading = std::async(std::launch::async, [target] {
            FILE* pipe = popen(("xclip -selection clipboard -o -t " + target).c_str(), "r");
            std::string out;
            char buffer[65536];
            // Reads in 64 KiB chunks until end of file, so output of any size is kept whole.
            for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                out.append(buffer, n);
            pclose(pipe);
            return out;
        });
        const bool read = waitUntil(
            [&] {
                // The loop body is empty: events are drained only so that the backend serves the
                // selection requests inside nextEvent.
                for (DisplayEvent event; display->nextEvent(event, Wait::No);) {
                }
                // The 1 ms wait lets each poll both pump the backend and check on xclip.
                return reading.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready;
            },
            clipboardTimeout);
        // On timeout the result is empty. The future from std::async still waits for its thread
        // when it is destroyed.
        if (!read) {
            ADD_FAILURE() << "xclip did not get the clipboard";
            return {};
        }
        return reading.get();
    }

    // The key presses that typing `keys` (xdotool key arguments) brings, F12 marking their end.
    std::vector<DisplayEvent> keyPresses(const std::string& keys) {
        // All the keys and the F12 go in one xdotool run, so they arrive in order on one
        // connection.
        runCommand("xdotool key " + keys + " F12");
        std::vector<DisplayEvent> presses;
        // Waits for F12's KeyUp: by then every earlier key's events have been read.
        for (const DisplayEvent& event : eventsUntil([](const DisplayEvent& event) {
                 return event.kind == EventKind::KeyUp && event.virtualKey == virtualKeyF12;
             }))
            if (event.kind == EventKind::KeyDown && event.virtualKey != virtualKeyF12)
                presses.push_back(event);
        return presses;
    }

    // The test replaces this backend when it needs one opened under other conditions, as the
    // high-density test does.
    std::unique_ptr<platform::DisplayBackend> display;
    // The display's objects for the windows a test opened, as the core keeps them.
    std::map<HWND, std::unique_ptr<platform::DisplayWindow>> windows;
};

// A surface the way the core keeps one: 0xAARRGGBB words, rows of `stride` bytes.
struct Surface {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    Surface(int w, int h, std::uint32_t colour)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, colour) {}
    // The stride is the width times 4 because rows of 32-bit words are packed with no padding.
    PixelView view() const { return {pixels.data(), width, height, width * 4}; }
    // The area is half-open, with right and bottom excluded. It is not clipped, so callers keep it
    // inside the surface; the pixel at (x, y) is at y * width + x.
    void fill(const Rect& area, std::uint32_t colour) {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                pixels[y * width + x] = colour;
    }
};

// ---- opening ------------------------------------------------------------------------------

TEST(X11DisplayOpen, AnswersOneLineReasonWhenTheDisplayCannotBeOpened) {
    // Saved because openX11Display reads DISPLAY, and the next tests need the suite's server
    // again.
    const char* previous = std::getenv("DISPLAY");
    const std::string saved = previous ? previous : "";
    // A display number at which the test expects no server to answer.
    setenv("DISPLAY", ":4095", 1);
    std::string error;
    EXPECT_EQ(openX11Display(error), nullptr);
    // The reason names the display that failed.
    EXPECT_NE(error.find(":4095"), std::string::npos) << error;
    // The whole reason is one line, with no newline anywhere, even at the end.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    setenv("DISPLAY", saved.c_str(), 1);
}

// ---- the window ---------------------------------------------------------------------------

TEST_F(X11DisplayTest, WindowCarriesTitleClassProtocolsHintsAndIcons) {
    TopLevelWindow description;
    description.title = "Zo\xC3\xAB loves \xE2\x82\xAC";
    description.position = TopLevelWindow::desktopChooses;
    description.clientWidth = 469;
    description.clientHeight = 86;
    // Hidden at first, so the map state can be checked as unmapped before it is shown.
    description.visible = false;
    description.resizable = true;
    description.minimizeBox = true;
    description.maximizeBox = false;
    windows[handle(1)] = display->openWindow(handle(1), description);
    // The observer is another connection; without a round trip on the backend's connection, the
    // window and its properties might not exist yet on the server.
    settle();
    const Window window = windowTitled(description.title);
    ASSERT_NE(window, 0u);

    XWindowAttributes attributes{};
    XGetWindowAttributes(observer, window, &attributes);
    EXPECT_EQ(attributes.width, 469);
    EXPECT_EQ(attributes.height, 86);
    EXPECT_EQ(attributes.map_state, IsUnmapped);

    EXPECT_EQ(readProperty(observer, window, atom("_NET_WM_NAME")).bytes,
              "Zo\xC3\xAB loves \xE2\x82\xAC");
    // WM_NAME is Latin-1: the two-byte UTF-8 character becomes one byte, and the character Latin-1
    // lacks becomes '?'.
    EXPECT_EQ(readProperty(observer, window, XA_WM_NAME).bytes, "Zo\xEB loves ?");
    // Instance name, then class name, each ending in NUL: 16 + 1 + 16 + 1 = 34 bytes. The class is
    // the program name with its first letter capitalised.
    EXPECT_EQ(readProperty(observer, window, XA_WM_CLASS).bytes,
              std::string("x11_display_test\0X11_display_test\0", 34));
    // WM_DELETE_WINDOW is the only protocol, so a close request comes as a message and does not
    // kill the connection.
    EXPECT_EQ(readProperty(observer, window, atom("WM_PROTOCOLS")).longs,
              std::vector<unsigned long>{atom("WM_DELETE_WINDOW")});
    // The Motif hints are five longs: flags, functions, decorations, input mode, status. In
    // functions, 2 is resize and 16 is maximise; in decorations, 32 is the minimise button and 64
    // the maximise one.
    const auto motif = readProperty(observer, window, atom("_MOTIF_WM_HINTS")).longs;
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[1] & 16, 0u) << "no maximise function";
    EXPECT_EQ(motif[2] & 64, 0u) << "no maximise button";
    EXPECT_NE(motif[1] & 2, 0u) << "resizable";
    EXPECT_NE(motif[2] & 32, 0u) << "minimise button";
    // The backend runs in the test process, so its PID is this process's.
    EXPECT_EQ(readProperty(observer, window, atom("_NET_WM_PID")).longs,
              std::vector<unsigned long>{static_cast<unsigned long>(getpid())});

    // Icon pixels are 0xAARRGGBB words. The half-transparent second pixel shows that alpha passes
    // through unchanged.
    IconImage large{2, 1, {0xFF102030, 0x80405060}};
    IconImage small{1, 1, {0x00000000}};
    windows[handle(1)]->setIcons(&large, &small);
    settle();
    // The icons in sequence, large one first, each as its width, its height, then width * height
    // pixels.
    EXPECT_EQ(readProperty(observer, window, atom("_NET_WM_ICON")).longs,
              (std::vector<unsigned long>{2, 1, 0xFF102030, 0x80405060, 1, 1, 0}));

    // A 4 x 4 icon needs 16 pixels but has 3.
    IconImage broken{4, 4, {1, 2, 3}};
    windows[handle(1)]->setIcons(&broken, nullptr);
    settle();
    // A broken icon leaves no partial property, and the earlier good icons are gone as well.
    EXPECT_TRUE(readProperty(observer, window, atom("_NET_WM_ICON")).longs.empty());

    windows[handle(1)]->setTitle("Bob");
    windows[handle(1)]->setVisible(true);
    // Showing the window brings an Exposed event once it is mapped.
    eventsUntil([](const DisplayEvent& event) { return event.kind == EventKind::Exposed; });
    // Setting the title renames the same X window; no new window is made.
    EXPECT_EQ(windowTitled("Bob"), window);
    XGetWindowAttributes(observer, window, &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(X11DisplayTest, BadSurfacesAreHarmless) {
    const Window window = openShownWindow(handle(1), "Harmless", 40, 30);
    // An empty view with full damage must not draw or fail.
    windows[handle(1)]->present({.pixels = PixelView{}, .damage = {0, 0, 40, 30}, .cells = nullptr});
    // A null view with a negative width must not draw or fail.
    windows[handle(1)]->present({.pixels = PixelView{nullptr, -5, 7, 0}, .damage = {0, 0, 40, 30}, .cells = nullptr});
    Surface surface(40, 30, 0xFF00FF00);
    // Damage far beyond the surface is cut down to the surface's 40 x 30.
    windows[handle(1)]->present({.pixels = surface.view(), .damage = {-100, -100, 1000, 1000}, .cells = nullptr});
    settle();
    // pixelAt gives the 24-bit RGB without alpha, so 0xFF00FF00 reads back as 0x00FF00. The far
    // corner shows that the clipped damage was still drawn in full.
    EXPECT_EQ(pixelAt(observer, window, 39, 29), 0x00FF00u);
}

// ---- drawing ------------------------------------------------------------------------------

TEST_F(X11DisplayTest, PresentPutsOnlyTheDamageAndExposeAsksForTheWholeAgain) {
    const Window window = openShownWindow(handle(1), "Drawing", 60, 40);
    Surface surface(60, 40, 0xFF336699);
    windows[handle(1)]->present({.pixels = surface.view(), .damage = {0, 0, 60, 40}, .cells = nullptr});
    settle();
    EXPECT_EQ(pixelAt(observer, window, 0, 0), 0x336699u);
    EXPECT_EQ(pixelAt(observer, window, 59, 39), 0x336699u);

    surface.fill({0, 0, 60, 40}, 0xFFFF0000);
    // Damage is left, top, right, bottom, with right and bottom excluded: (19, 14) turns red,
    // while (20, 14) and (9, 10) keep the old colour.
    windows[handle(1)]->present({.pixels = surface.view(), .damage = {10, 10, 20, 15}, .cells = nullptr});
    settle();
    EXPECT_EQ(pixelAt(observer, window, 10, 10), 0xFF0000u);
    EXPECT_EQ(pixelAt(observer, window, 19, 14), 0xFF0000u);
    EXPECT_EQ(pixelAt(observer, window, 20, 14), 0x336699u) << "outside the damage";
    EXPECT_EQ(pixelAt(observer, window, 9, 10), 0x336699u) << "outside the damage";

    // Another client scribbles over the window, then the server exposes it: the backend keeps
    // no copy, so it tells the core, whose present of the whole surface mends the picture.
    GC scribble = XCreateGC(observer, window, 0, nullptr);
    XSetForeground(observer, scribble, 0x000000);
    XFillRectangle(observer, window, scribble, 0, 0, 60, 40);
    XFreeGC(observer, scribble);
    // A width and height of 0 clear to the window's edges. With exposures True the server then
    // sends Expose, as it would after uncovering the window.
    XClearArea(observer, window, 0, 0, 0, 0, True);
    XSync(observer, False);
    const auto events =
        eventsUntil([](const DisplayEvent& event) { return event.kind == EventKind::Exposed; });
    // The Exposed event carries the handle given to openWindow, not the X window.
    EXPECT_EQ(events.back().window, handle(1));
    surface.fill({0, 0, 60, 40}, 0xFF00FF00);
    windows[handle(1)]->present({.pixels = surface.view(), .damage = {0, 0, 60, 40}, .cells = nullptr});
    settle();
    EXPECT_EQ(pixelAt(observer, window, 0, 0), 0x00FF00u);
    EXPECT_EQ(pixelAt(observer, window, 59, 39), 0x00FF00u);
}

TEST_F(X11DisplayTest, ResizeAndTheCloseProtocolBecomeEvents) {
    const Window window = openShownWindow(handle(1), "Resizing", 60, 40);
    // The resize is requested by another client.
    XResizeWindow(observer, window, 300, 200);
    XSync(observer, False);
    auto events = eventsUntil([](const DisplayEvent& e) { return e.kind == EventKind::Resized; });
    EXPECT_EQ(events.back().window, handle(1));
    // At scale 1 the reported size is the server's size unchanged.
    EXPECT_EQ(events.back().width, 300);
    EXPECT_EQ(events.back().height, 200);

    requestClose(observer, window);
    events = eventsUntil([](const DisplayEvent& e) { return e.kind == EventKind::CloseRequest; });
    EXPECT_EQ(events.back().window, handle(1));

    // Destroyed by someone else: the program is asked to close rather than left windowless.
    XDestroyWindow(observer, window);
    XSync(observer, False);
    events = eventsUntil([](const DisplayEvent& e) { return e.kind == EventKind::CloseRequest; });
    EXPECT_EQ(events.back().window, handle(1));
    // Its X window is already gone, so the test drops the backend's object for it here.
    windows.erase(handle(1));
}

// ---- input ------------------------------------------------------------------------------

struct KeyCase {
    // The other fields hold one entry per key press, F12 not counted.
    const char* keys; // xdotool key arguments
    std::vector<int> virtualKeys;
    std::vector<std::string> texts;
    std::vector<bool> alts;
    // The modifiers each press came with, one letter a press: S(hift), C(trl), A(lt) or -;
    // the server's state from before the press, so a modifier's own press carries none.
    std::string held;
};

// What the press types once the core has it: the display hands what the keyboard gave.
std::string typed(const DisplayEvent& event) {
    // An event without modifier state counts as having no Control.
    const bool control = event.modifiers && event.modifiers->control;
    // The core's own conversion of a key, Ctrl and Alt, and the keyboard's text into what is
    // typed. For example, ctrl+v types "\x16" in the table below.
    return platform::typedText(event.virtualKey, {control, event.alt}, event.text);
}

// The first modifier that is set wins, so Shift with Control reads 'S'. '?' marks a press that
// came with no modifier state.
char heldLetter(const std::optional<ModifierKeys>& modifiers) {
    if (!modifiers) return '?';
    if (modifiers->shift) return 'S';
    if (modifiers->control) return 'C';
    if (modifiers->alt) return 'A';
    return '-';
}

TEST_F(X11DisplayTest, KeysBecomeVirtualKeysAndCodePageText) {
    // Gives each of these keysyms a key in the layout, so xdotool presses a real key for each one.
    addKeysToLayout(observer,
                    {XK_eacute, XK_EuroSign, XK_Greek_alpha, XK_dead_acute, XK_dead_diaeresis});
    const Window window = openShownWindow(handle(1), "Keys", 60, 40);
    focus(window);
    // A virtual key of 0 marks characters that have none of their own; their text alone carries
    // them. A dead key brings no press of its own: the letter after it carries the composed text.
    // Alt is reported on Alt's own press too, although that press's held state is '-'.
    const KeyCase cases[] = {
        {"a", {'A'}, {"a"}, {false}, "-"},
        {"shift+a", {VK_SHIFT, 'A'}, {"", "A"}, {false, false}, "-S"},
        {"7", {'7'}, {"7"}, {false}, "-"},
        {"Tab", {VK_TAB}, {"\t"}, {false}, "-"},
        {"shift+Tab", {VK_SHIFT, VK_TAB}, {"", "\t"}, {false, false}, "-S"},
        {"BackSpace", {VK_BACK}, {"\b"}, {false}, "-"},
        {"Return", {VK_RETURN}, {"\r"}, {false}, "-"},
        {"KP_Enter", {VK_RETURN}, {"\r"}, {false}, "-"},
        {"Escape", {VK_ESCAPE}, {"\x1B"}, {false}, "-"},
        {"Delete", {VK_DELETE}, {""}, {false}, "-"},
        {"Home End Left Right Up Down",
         {VK_HOME, VK_END, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN},
         {"", "", "", "", "", ""},
         {false, false, false, false, false, false},
         "------"},
        {"F1 F10", {VK_F1, VK_F10}, {"", ""}, {false, false}, "--"},
        {"alt+F4", {VK_MENU, VK_F4}, {"", ""}, {true, true}, "-A"},
        {"ctrl+v", {VK_CONTROL, 'V'}, {"", "\x16"}, {false, false}, "-C"},
        {"space", {VK_SPACE}, {" "}, {false}, "-"},
        {"eacute", {0}, {"\xC3\xA9"}, {false}, "-"},
        {"EuroSign", {0}, {"\xE2\x82\xAC"}, {false}, "-"},
        {"Greek_alpha", {0}, {"\xCE\xB1"}, {false}, "-"},
        {"dead_acute e", {'E'}, {"\xC3\xA9"}, {false}, "-"},
        {"dead_diaeresis o", {'O'}, {"\xC3\xB6"}, {false}, "-"},
    };
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(keyCase.keys);
        std::vector<int> virtualKeys;
        std::vector<std::string> texts;
        std::vector<bool> alts;
        std::string held;
        for (const DisplayEvent& event : keyPresses(keyCase.keys)) {
            EXPECT_EQ(event.window, handle(1));
            // Each press is a fresh one, not an auto-repeat.
            EXPECT_FALSE(event.repeat);
            virtualKeys.push_back(event.virtualKey);
            texts.push_back(typed(event));
            alts.push_back(event.alt);
            held += heldLetter(event.modifiers);
        }
        EXPECT_EQ(virtualKeys, keyCase.virtualKeys);
        EXPECT_EQ(texts, keyCase.texts);
        EXPECT_EQ(alts, keyCase.alts);
        EXPECT_EQ(held, keyCase.held);
    }
}

// The input method opens late, at the first key that may type. The function keys before it
// type what they always type, and the dead key that opens it already composes.
TEST_F(X11DisplayTest, InputMethodOpensAtTheFirstKeyThatMayTypeAndComposesFromIt) {
    addKeysToLayout(observer, {XK_dead_acute});
    const Window window = openShownWindow(handle(1), "Late input method", 60, 40);
    focus(window);
    std::vector<int> virtualKeys;
    std::vector<std::string> texts;
    // Five keys that type nothing or only control text, then a dead key and a letter. Only the
    // letter brings a press after the dead key.
    for (const DisplayEvent& event : keyPresses("Escape Tab Left F1 Delete dead_acute e")) {
        virtualKeys.push_back(event.virtualKey);
        texts.push_back(typed(event));
    }
    // The dead key brings no press; 'E' carries the composed text.
    EXPECT_EQ(virtualKeys, (std::vector<int>{VK_ESCAPE, VK_TAB, VK_LEFT, VK_F1, VK_DELETE, 'E'}));
    EXPECT_EQ(texts, (std::vector<std::string>{"\x1B", "\t", "", "", "", "\xC3\xA9"}));
}

// Keycode 0 is how the input method hands over composed text; a client that sends one
// before any composing (found by fuzzing: Xlib then read a compose result that was not there
// and crashed) gets nothing typed.
TEST_F(X11DisplayTest, AKeyWithKeycodeZeroThatNoComposingOwesIsIgnored) {
    const Window window = openShownWindow(handle(1), "Forged", 60, 40);
    focus(window);
    // Two forged presses, so that a second one coming after the first is checked as well.
    for (int sent = 0; sent < 2; ++sent) {
        XEvent forged{};
        forged.xkey.type = KeyPress;
        forged.xkey.window = window;
        forged.xkey.root = DefaultRootWindow(observer);
        forged.xkey.keycode = 0;
        forged.xkey.same_screen = True;
        // A KeyPress sent to the window through XSendEvent, with keycode 0.
        XSendEvent(observer, window, False, KeyPressMask, &forged);
    }
    // After the sync the server has handled both forged events, so they are queued ahead of
    // xdotool's F12.
    XSync(observer, False);
    runCommand("xdotool key F12");
    const auto events = eventsUntil([](const DisplayEvent& event) {
        return event.kind == EventKind::KeyUp && event.virtualKey == virtualKeyF12;
    });
    // Any press other than the F12 marker means the forged keycode typed something.
    for (const DisplayEvent& event : events)
        EXPECT_FALSE(event.kind == EventKind::KeyDown && event.virtualKey != virtualKeyF12)
            << "a key " << event.virtualKey << " typing '" << event.text << "'";
}

TEST_F(X11DisplayTest, PointerBecomesMouseEventsAtClientCoordinates) {
    const Window window = openShownWindow(handle(1), "Pointer", 80, 60);
    // Positions are relative to the window. Button 1 is pressed at (10, 20); buttons 3 and then 2
    // at (30, 40).
    runCommand("xdotool mousemove --window " + std::to_string(window) +
               " 10 20 click 1 mousemove --window " + std::to_string(window) +
               " 30 40 click 3 click 2");
    // Button 2's release comes last in the command, so every earlier event has been read by then.
    const auto events = eventsUntil([](const DisplayEvent& event) {
        return event.kind == EventKind::ButtonUp && event.button == MouseButton::Middle;
    });
    std::vector<std::tuple<EventKind, int, int>> seen;
    std::vector<MouseButton> buttons;
    for (const DisplayEvent& event : events) {
        EXPECT_EQ(event.window, handle(1));
        if (event.kind == EventKind::MouseMove) {
            // A run of moves collapses to its last one, since how many motion events one xdotool
            // move brings is not fixed.
            if (seen.empty() || std::get<0>(seen.back()) != EventKind::MouseMove)
                seen.emplace_back(event.kind, event.position.x, event.position.y);
            else
                seen.back() = {event.kind, event.position.x, event.position.y};
            continue;
        }
        // Button events carry the server's timestamp, so it is never 0.
        EXPECT_NE(event.time, 0u);
        seen.emplace_back(event.kind, event.position.x, event.position.y);
        if (event.kind == EventKind::ButtonDown) buttons.push_back(event.button);
    }
    const std::vector<std::tuple<EventKind, int, int>> expected = {
        {EventKind::MouseMove, 10, 20},  {EventKind::ButtonDown, 10, 20},
        {EventKind::ButtonUp, 10, 20},   {EventKind::MouseMove, 30, 40},
        {EventKind::ButtonDown, 30, 40}, {EventKind::ButtonUp, 30, 40},
        {EventKind::ButtonDown, 30, 40}, {EventKind::ButtonUp, 30, 40},
    };
    EXPECT_EQ(seen, expected);
    // The X button numbers 1, 3 and 2 are left, right and middle.
    EXPECT_EQ(buttons, (std::vector{MouseButton::Left, MouseButton::Right, MouseButton::Middle}));
}

TEST_F(X11DisplayTest, KeyStateIsPhysicalWhicheverWindowHasTheFocus) {
    openShownWindow(handle(1), "Key state", 40, 30);
    // The focus leaves the backend's window, so the answers below come from the physical key state
    // and not from focused key events.
    XSetInputFocus(observer, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(observer, False);
    // Polls until isKeyDown gives the wanted answer, since xdotool's keys reach the server some
    // time after the command.
    const auto eventually = [this](int virtualKey, bool down) {
        return waitUntil([&] { return display->isKeyDown(virtualKey) == down; }, eventTimeout);
    };
    runCommand("xdotool keydown shift keydown a");
    EXPECT_TRUE(eventually(VK_SHIFT, true));
    // xdotool's "shift" is the left Shift key: the generic and left virtual keys read down, the
    // right one reads up.
    EXPECT_TRUE(display->isKeyDown(VK_LSHIFT));
    EXPECT_TRUE(display->isKeyDown('A'));
    EXPECT_FALSE(display->isKeyDown(VK_RSHIFT));
    EXPECT_FALSE(display->isKeyDown(VK_CONTROL));
    runCommand("xdotool keyup a keyup shift");
    EXPECT_TRUE(eventually(VK_SHIFT, false));
    EXPECT_FALSE(display->isKeyDown('A'));
    // Keys outside the virtual-key range, below it or above it, read as up.
    EXPECT_FALSE(display->isKeyDown(-1));
    EXPECT_FALSE(display->isKeyDown(0x1000));
}

// ---- clipboard ----------------------------------------------------------------------------

TEST_F(X11DisplayTest, ClipboardIsServedToOtherClientsInEachTarget) {
    openShownWindow(handle(1), "Copy", 40, 30);
    display->setClipboardText("Zo\xC3\xAB \xE2\x82\xAC");
    // The owner reads back the text it set itself.
    EXPECT_EQ(display->clipboardText(), "Zo\xC3\xAB \xE2\x82\xAC");
    const struct {
        const char* target;
        std::string expected;
    } cases[] = {
        {"UTF8_STRING", "Zo\xC3\xAB \xE2\x82\xAC"},
        {"STRING", "Zo\xEB ?"},
        {"TARGETS", "TARGETS\nUTF8_STRING\nSTRING\n"},
    };
    for (const auto& targetCase : cases) {
        SCOPED_TRACE(targetCase.target);
        EXPECT_EQ(readWithXclip(targetCase.target), targetCase.expected);
    }
}

TEST_F(X11DisplayTest, ClipboardOfAnotherClientArrivesAsUtf8) {
    openShownWindow(handle(1), "Paste", 40, 30);
    // "ours" is a marker: a different answer shows that xclip's selection has arrived.
    display->setClipboardText("ours");
    // xclip takes the selection from us in a process of its own, serves one request, leaves.
    runCommand("printf '\\303\\205sa \\342\\234\\223' | xclip -selection clipboard -i -loops 1");
    std::string pasted = "ours";
    // Polls until the answer is no longer the marker, or the event timeout passes.
    waitUntil([&] { return (pasted = display->clipboardText()) != "ours"; }, eventTimeout);
    EXPECT_EQ(pasted, "\xC3\x85sa \xE2\x9C\x93");
    // xclip served its one request and ended, so the clipboard has no owner and reads empty.
    EXPECT_EQ(display->clipboardText(), "") << "no owner any more";
}

// ---- large clipboards: INCR ---------------------------------------------------------------

// 4 MiB and a little more: past what xclip sends in one property, so it answers by INCR.
// UTF-8 text with two-byte characters, so a limit in characters is not one in bytes.
std::string largeUtf8Text() {
    std::string text;
    while (text.size() < (4u << 20) + 4096)
        text += "Zo\xC3\xAB and Anna, ";
    return text;
}

// xclip in the foreground, serving one request: the future is ready once it has let go.
std::future<int> offerWithXclip(const std::string& path) {
    return std::async(std::launch::async, [path] {
        // -quiet keeps xclip in the foreground, so system() returns only once it has served its
        // request and ended.
        return std::system(
            ("xclip -quiet -selection clipboard -i -loops 1 " + path + " >/dev/null 2>&1").c_str());
    });
}

TEST_F(X11DisplayTest, ALargeClipboardArrivesByIncrUpToWhatIsWantedAndTheOwnerIsReleased) {
    openShownWindow(handle(1), "Paste", 40, 30);
    const std::string utf8 = largeUtf8Text();
    // xclip reads the text from a file in this folder, since 4 MiB will not fit on a command line.
    const testsupport::TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string path = (folder.path() / "large-clipboard").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(utf8.data(), 1, utf8.size(), file);
    std::fclose(file);
    // First a limit of 32767 characters, then no limit at all.
    for (const std::size_t wanted : {std::size_t{32767}, std::string::npos}) {
        SCOPED_TRACE(wanted);
        // Taking the selection back each round lets the marker work again and makes xclip take
        // ownership anew.
        display->setClipboardText("ours");
        auto owner = offerWithXclip(path);
        std::string pasted = "ours";
        waitUntil([&] { return (pasted = display->clipboardText(wanted)) != "ours"; },
                  eventTimeout);
        // At least the characters wanted, whole, and not more than the kept bytes can hold.
        EXPECT_TRUE(utf8.starts_with(pasted)) << "not the clipboard's beginning";
        // At least `wanted` whole characters, or the whole text when it is shorter than that.
        EXPECT_GE(platform::utf8::decode(pasted).size(),
                  std::min(wanted, platform::utf8::decode(utf8).size()));
        // The text must not end with part of a multi-byte character.
        EXPECT_EQ(platform::utf8::withoutCutCharacter(pasted), pasted) << "a character cut";
        if (wanted != std::string::npos) {
            // At most four UTF-8 bytes per character: 32767 characters are at most 131068 bytes.
            EXPECT_LE(pasted.size(), 4 * wanted);
        }
        // xclip ends only once its transfer is done or abandoned, so a ready future shows that the
        // paste let go of the owner.
        EXPECT_EQ(owner.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << "xclip is still waiting for the rest of the transfer to be taken";
    }
}

// What a requestor reading the clipboard by hand got, and how: in one reply, or by INCR in
// parts. (A tool such as xclip takes either way, so it cannot tell which one came.)
struct HandRead {
    // True when the reply's type was INCR.
    bool incremental = false;
    // Counts the non-empty parts only.
    std::size_t parts = 0;
    // All the parts joined together, or the single reply.
    std::string data;
};

// The next event of the connection, or false once the deadline has passed.
bool nextEventBefore(::Display* connection, XEvent& event,
                     std::chrono::steady_clock::time_point deadline) {
    // XPending flushes requests and counts queued events; poll sleeps on the connection until data
    // or the deadline comes. The loop repeats because data can arrive that holds no whole event.
    while (!XPending(connection)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd readable{ConnectionNumber(connection), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()));
    }
    // Only reached with an event already queued, so this call never blocks.
    XNextEvent(connection, &event);
    return true;
}

// Asks for the clipboard as UTF8_STRING and takes the reply, following INCR (ICCCM 2.7.2):
// deleting the INCR property asks for the first part, deleting each part for the next, and
// an empty part ends the transfer.
HandRead readClipboardByHand(const std::string& serverName) {
    HandRead result;
    ::Display* connection = XOpenDisplay(serverName.c_str());
    // Without a connection the result stays empty: not incremental, no parts, no data.
    if (!connection) return result;
    const auto deadline = std::chrono::steady_clock::now() + clipboardTimeout;
    const Window requestor =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
    // PropertyChangeMask lets the requestor see each new part written to its property.
    XSelectInput(connection, requestor, PropertyChangeMask);
    const Atom property = XInternAtom(connection, "VELMORA_HAND_READ", False);
    const Atom incr = XInternAtom(connection, "INCR", False);
    XConvertSelection(connection, XInternAtom(connection, "CLIPBOARD", False),
                      XInternAtom(connection, "UTF8_STRING", False), property, requestor,
                      CurrentTime);
    // Reads the whole property and deletes it in the same request. That deletion is what asks the
    // owner for the next part.
    auto take = [&](Atom& type) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* bytes = nullptr;
        XGetWindowProperty(connection, requestor, property, 0, LONG_MAX / 4, True, AnyPropertyType,
                           &type, &format, &count, &after, &bytes);
        // The byte count is the item count times the item size in bytes.
        std::string value(reinterpret_cast<const char*>(bytes), count * (format / 8));
        XFree(bytes);
        return value;
    };
    XEvent event;
    bool answered = false;
    // Other events are skipped until the owner's SelectionNotify.
    while (!answered && nextEventBefore(connection, event, deadline))
        answered = event.type == SelectionNotify;
    Atom type = 0;
    // A property of 0 (None) means the owner refused: the data stays empty and the type 0.
    if (answered && event.xselection.property != 0) result.data = take(type);
    // The first take already deleted the INCR property, which asked the owner for the first part.
    if (type == incr) {
        result.incremental = true;
        // Drops the INCR property's value, the announced size.
        result.data.clear();
        while (nextEventBefore(connection, event, deadline)) {
            // Deleting our property also raises a PropertyNotify, in the Deleted state; only new
            // values are parts.
            if (event.type != PropertyNotify || event.xproperty.atom != property ||
                event.xproperty.state != PropertyNewValue)
                continue;
            const std::string part = take(type);
            // An empty part ends the transfer.
            if (part.empty()) break;
            result.data += part;
            ++result.parts;
        }
    }
    XCloseDisplay(connection);
    return result;
}

TEST_F(X11DisplayTest, ALargeClipboardIsServedByIncr) {
    openShownWindow(handle(1), "Copy", 40, 30);
    const std::string utf8 = largeUtf8Text();
    display->setClipboardText(utf8);
    const std::string serverName = server().name();
    // The reader has its own thread and connection: its blocking waits would otherwise stop this
    // thread from pumping the backend.
    auto reading =
        std::async(std::launch::async, [serverName] { return readClipboardByHand(serverName); });
    // The parts go out from nextEvent, as the requestor deletes each one.
    EXPECT_TRUE(waitUntil(
        [&] {
            for (DisplayEvent event; display->nextEvent(event, Wait::No);) {
            }
            return reading.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready;
        },
        clipboardTimeout));
    const HandRead served = reading.get();
    EXPECT_TRUE(served.incremental) << "sent in one reply";
    // More than one part shows that the text was split and did not go out in one piece labelled
    // INCR.
    EXPECT_GT(served.parts, 1u);
    // Comparing inside EXPECT_TRUE keeps gtest from printing two 4 MiB strings when the check
    // fails; the sizes are printed instead.
    EXPECT_TRUE(served.data == utf8) << served.data.size() << " bytes instead of " << utf8.size();
}

// An owner that answers INCR and then sends nothing, or leaves: the paste gives nothing after
// the paste timeout, and the display goes on.
TEST_F(X11DisplayTest, AnIncrPasteThatNeverCompletesEndsEmptyWithinTheTimeout) {
    openShownWindow(handle(1), "Paste", 40, 30);
    for (const bool ownerLeaves : {false, true}) {
        SCOPED_TRACE(ownerLeaves ? "the owner leaves" : "the owner falls silent");
        ::Display* owner = XOpenDisplay(server().name().c_str());
        ASSERT_NE(owner, nullptr);
        const Window ownerWindow =
            XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
        const Atom clipboard = XInternAtom(owner, "CLIPBOARD", False);
        XSetSelectionOwner(owner, clipboard, ownerWindow, CurrentTime);
        XSync(owner, False);
        // Waits for the backend's request for the selection, which comes once clipboardText runs
        // on the main thread.
        std::thread answering([&] {
            XEvent event;
            do
                XNextEvent(owner, &event);
            while (event.type != SelectionRequest);
            const XSelectionRequestEvent& request = event.xselectionrequest;
            // Announces 4 MiB (1 << 22) by INCR, then never sends a part.
            const long size = 1 << 22;
            XChangeProperty(owner, request.requestor, request.property,
                            XInternAtom(owner, "INCR", False), 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.property = request.property;
            reply.xselection.time = request.time;
            // The SelectionNotify goes to the requestor, the backend's window, naming the property
            // that now holds INCR.
            XSendEvent(owner, request.requestor, False, NoEventMask, &reply);
            XSync(owner, False);
            // A closed connection gives up the selection ownership, the second way an INCR
            // transfer can stop.
            if (ownerLeaves) {
                XCloseDisplay(owner);
                owner = nullptr;
            }
        });
        const auto started = std::chrono::steady_clock::now();
        // Blocks on this thread until the backend gives up on the paste; meanwhile only the other
        // thread runs the owner.
        EXPECT_EQ(display->clipboardText(), "");
        const auto took = std::chrono::steady_clock::now() - started;
        answering.join();
        if (owner) XCloseDisplay(owner);
        // Together with the next check, brackets the paste timeout between 1.9 and 4 seconds.
        EXPECT_GE(took, std::chrono::milliseconds(1900));
        EXPECT_LT(took, std::chrono::seconds(4));
        // Still responsive: a window opened now is shown and painted.
        EXPECT_NE(
            openShownWindow(handle(ownerLeaves ? 3 : 2), ownerLeaves ? "After2" : "After1", 20, 20),
            0u);
    }
}

// ---- HiDPI ----------------------------------------------------------------------------------

TEST_F(X11DisplayTest, HighDensityScreenDoublesTheWindowAndHalvesThePointer) {
    const Window root = DefaultRootWindow(observer);
    // A density of 192 is twice the usual 96, so the scale is 2.
    const std::string resources = "Xft.dpi:\t192\n";
    XChangeProperty(observer, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(observer, False);
    std::string error;
    // Reopened because the backend reads the resources when it opens; replacing the pointer
    // destroys the old backend.
    display = openX11Display(error);
    // Deleted at once, since the property lives on the server that the following tests share.
    XDeleteProperty(observer, root, XA_RESOURCE_MANAGER);
    XSync(observer, False);
    ASSERT_NE(display, nullptr) << error;
    EXPECT_EQ(display->scale(), 2);

    const Window window = openShownWindow(handle(1), "Sharp", 100, 50);
    XWindowAttributes attributes{};
    XGetWindowAttributes(observer, window, &attributes);
    // The client size of 100 x 50 is doubled on the server.
    EXPECT_EQ(attributes.width, 200);
    EXPECT_EQ(attributes.height, 100);
    // (41, 61) on the screen halves to (20, 30), with positions rounded down.
    runCommand("xdotool mousemove --window " + std::to_string(window) + " 41 61 click 1");
    auto events = eventsUntil([](const DisplayEvent& e) { return e.kind == EventKind::ButtonUp; });
    EXPECT_EQ(events.back().position, (Point{20, 30}));
    // An odd width of 301 reports as 151: sizes round up, so that 150 would not leave a pixel
    // column outside the client area.
    XResizeWindow(observer, window, 301, 200);
    XSync(observer, False);
    events = eventsUntil([](const DisplayEvent& e) { return e.kind == EventKind::Resized; });
    EXPECT_EQ(events.back().width, 151);
    EXPECT_EQ(events.back().height, 100);
}

// ---- several windows ----------------------------------------------------------------------

TEST_F(X11DisplayTest, TwoWindowsKeepTheirOwnPixelsAndEvents) {
    const Window first = openShownWindow(handle(1), "First", 50, 50);
    TopLevelWindow description;
    description.title = "Second";
    // An explicit position instead of desktopChooses, for the second window only.
    description.position = {200, 100};
    description.clientWidth = 50;
    description.clientHeight = 50;
    description.visible = true;
    windows[handle(2)] = display->openWindow(handle(2), description);
    // Waits for the second window's Exposed before looking it up and drawing.
    eventsUntil([](const DisplayEvent& event) { return event.kind == EventKind::Exposed; });
    const Window second = windowTitled("Second");
    Surface red(50, 50, 0xFFFF0000);
    Surface blue(50, 50, 0xFF0000FF);
    windows[handle(1)]->present({.pixels = red.view(), .damage = {0, 0, 50, 50}, .cells = nullptr});
    windows[handle(2)]->present({.pixels = blue.view(), .damage = {0, 0, 50, 50}, .cells = nullptr});
    settle();
    // Each window shows only its own surface.
    EXPECT_EQ(pixelAt(observer, first, 25, 25), 0xFF0000u);
    EXPECT_EQ(pixelAt(observer, second, 25, 25), 0x0000FFu);

    runCommand("xdotool mousemove --window " + std::to_string(second) + " 5 5 click 1");
    auto events = eventsUntil([](const DisplayEvent& e) { return e.kind == EventKind::ButtonUp; });
    // A click in the second window is reported under its handle, 2.
    EXPECT_EQ(events.back().window, handle(2));
    // With the second window closed, the first still gets its own events.
    windows.erase(handle(2));
    runCommand("xdotool mousemove --window " + std::to_string(first) + " 5 5 click 1");
    events = eventsUntil([](const DisplayEvent& e) { return e.kind == EventKind::ButtonUp; });
    EXPECT_EQ(events.back().window, handle(1));
}

// ---- losing the server --------------------------------------------------------------------

TEST(X11DisplayLoss, LosingTheServerEndsTheProcessWithOneLine) {
    // The fast style forks without running the program again; the statement below runs in the
    // child process.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child has its own Xvfb, backend and window. Killing the server leaves nextEvent with no
    // connection, and the endless loop can end only by the process exiting. It must exit with code
    // 1 and print exactly one line naming the server.
    EXPECT_EXIT(
        {
            XvfbServer doomed;
            std::string error;
            auto display = openX11Display(error);
            TopLevelWindow description;
            description.title = "Doomed";
            description.clientWidth = 10;
            description.clientHeight = 10;
            description.visible = true;
            const auto window = display->openWindow(reinterpret_cast<HWND>(1), description);
            doomed.kill();
            DisplayEvent event;
            while (true)
                display->nextEvent(event, Wait::Forever);
        },
        ::testing::ExitedWithCode(1), "^[^\n]*lost the connection to the X server :[0-9]+\n$");
}

} // namespace
