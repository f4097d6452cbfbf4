// A small Wayland compositor of our own, for what the compositors Debian ships do not offer or
// will not do on demand: the fractional scale, a protocol error, absurd configures, a keyboard
// with the keymap, repeat rate and focus changes a test chooses (a keymap that is no keymap
// too), and a clipboard owner that answers, answers late or never. It offers wl_compositor,
// wl_shm, xdg_wm_base, wp_viewporter, wp_fractional_scale_manager_v1, a seat with a keyboard
// and wl_data_device_manager (wl_subcompositor when asked) on a socket in a private runtime
// directory, configures each toplevel as activated, tells each surface the preferred scale it
// is given, shows nothing (or refuses buffers as a protocol error), and records what every
// commit with a buffer asked for: the buffer's size, its scale and the viewport's
// destination, beside the window geometry and the title.
//
// It serves its clients in serveUntil(), or, for a client in the test's own process (which
// blocks on round trips), on a thread of its own after serveInBackground(); every call is then
// carried out on that thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

struct CommittedPicture {
    int bufferWidth = 0; // device pixels
    int bufferHeight = 0;
    int bufferScale = 1;
    int viewportWidth = -1; // the viewport's destination; -1 where none is set
    int viewportHeight = -1;
    int geometryWidth = 0; // the window's logical size, from its xdg_surface geometry
    int geometryHeight = 0;
    bool subsurface = false; // a subsurface's (a title bar's), not a toplevel's
};

// What the owner of a selection the compositor offers does when asked for its text.
enum class Owner {
    Answers,     // writes it all and closes its end
    AnswersLate, // ... but only 5 seconds after it was asked
    Stalls,      // never writes and never closes
};

class TestCompositor {
public:
    TestCompositor();
    ~TestCompositor();
    TestCompositor(const TestCompositor&) = delete;
    TestCompositor& operator=(const TestCompositor&) = delete;

    // What a client sets XDG_RUNTIME_DIR and WAYLAND_DISPLAY to.
    const std::string& runtimeDirectory() const;
    const std::string& socketName() const;

    // Serves the clients on a thread of its own from now on, until destroyed.
    void serveInBackground();
    // Serves the clients until the condition holds (answers true) or the timeout passes; not
    // once they are served in the background.
    bool serveUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    // Tells every surface (and each made from now on) this preferred scale, in 120ths.
    void setPreferredScale(std::uint32_t scale);
    // From now on a commit with a buffer is a protocol error (wl_surface's invalid_size).
    void refuseBuffers();
    // Offers wl_subcompositor, to clients that bind after this.
    void offerSubsurfaces();
    // Configures every toplevel at this size (the window's, in logical pixels).
    void configure(int width, int height);
    // Every toplevel activated, with the keyboard's focus (the keys held listed), or neither.
    void activate(bool active);

    // The keymap sent to keyboards from now on, in place of the default layout's: this file
    // (the compositor's from now on), announced as this many bytes.
    void useKeymapFile(int descriptor, std::uint32_t announcedSize);
    // Keys per second and the delay before the first repeat, sent to keyboards from now on.
    void setRepeat(std::int32_t rate, std::int32_t delayMilliseconds);
    // Whether a keyboard is bound and has the focus of a toplevel: keys typed now arrive.
    bool keyboardFocused();
    // A key (its evdev code) pressed or released, as the focused keyboard's.
    void key(std::uint32_t code, bool pressed);
    // The modifiers' depressed mask, as a keyboard that sends them alone does.
    void setModifiers(std::uint32_t depressed);

    // A new selection of another program, as text/plain;charset=utf-8.
    void offerSelection(std::string text, Owner owner);
    // How often the current selection was asked for its text.
    int selectionRequests();

    // Every commit that carried a buffer, oldest first.
    std::vector<CommittedPicture> pictures();
    std::string title();

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace velmora::testing
