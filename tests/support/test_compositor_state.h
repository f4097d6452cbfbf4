// What the test compositor's parts share: its state and the surfaces it knows, each a
// libwayland-server resource whose user data is the Surface it belongs to.
#pragma once

#include "test_compositor.h"

#include <wayland-server.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace velmora::testing {

struct Surface {
    TestCompositor::State* state = nullptr;
    wl_resource* resource = nullptr;
    wl_resource* pendingBuffer = nullptr;
    bool bufferAttached = false;
    int pendingScale = 1;
    int scale = 1;
    int pendingViewportWidth = -1;
    int pendingViewportHeight = -1;
    int viewportWidth = -1;
    int viewportHeight = -1;
    std::vector<wl_resource*> pendingFrames;
    wl_resource* fractionalScale = nullptr;
    wl_resource* viewport = nullptr;
    wl_resource* shellSurface = nullptr;
    wl_resource* toplevel = nullptr;
    wl_resource* subsurface = nullptr;
    bool configureSent = false;
    int geometryWidth = 0;
    int geometryHeight = 0;
};

// A selection the compositor offers on another program's behalf.
struct Selection {
    TestCompositor::State* state = nullptr;
    std::string text;
    Owner owner = Owner::Answers;
    int requests = 0;
};

// A pipe a selection's owner was asked to write its text into: written as the reader reads
// (once it is due), or kept open and unwritten by an owner that stalls.
struct OwnerPipe {
    TestCompositor::State* state = nullptr;
    int descriptor = -1;
    std::string text;
    std::size_t written = 0;
    wl_event_source* source = nullptr; // the wait for writing, or for the late owner's time
};

struct TestCompositor::State {
    ~State();

    std::string directory;
    std::string name = "wayland-test";
    wl_display* display = nullptr;
    std::vector<std::unique_ptr<Surface>> surfaces;
    std::uint32_t preferredScale = 0;
    bool refuseBuffers = false;
    bool activated = true;
    int configuredWidth = 0;
    int configuredHeight = 0;
    std::uint32_t serial = 0;
    std::vector<CommittedPicture> pictures;
    std::string title;

    // The seat's keyboard.
    std::vector<wl_resource*> keyboards;
    int keymapFile = -1;
    std::uint32_t keymapSize = 0;
    std::int32_t repeatRate = 25;
    std::int32_t repeatDelay = 600;
    std::vector<std::uint32_t> keysDown;
    wl_resource* keyboardFocus = nullptr; // the surface the keyboard entered

    // The clipboard.
    std::vector<wl_resource*> dataDevices;
    // Every selection offered, the current one last: an old offer's request still names its
    // own.
    std::vector<std::unique_ptr<Selection>> selections;
    std::vector<std::unique_ptr<OwnerPipe>> ownerPipes;

    // Serving on a thread of its own: calls from the test's thread wait for it to run them.
    std::thread thread;
    bool stopping = false;                   // only the thread's own tasks touch it
    int wakeup = -1;                         // an eventfd
    wl_event_source* wakeupSource = nullptr; // the loop's watch on it, removed before the loop
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;

    std::uint32_t nextSerial() { return ++serial; }
    // Runs what a public call does: here, or on the compositor's thread while it serves.
    void run(const std::function<void()>& task);
    // Sends every toplevel a configure of the state as it is.
    void configureAll();
};

// A request handler that does nothing, of whatever type the implementation table wants.
template <typename Function>
struct Ignore;
template <typename... Arguments>
struct Ignore<void (*)(Arguments...)> {
    static void call(Arguments...) {}
};
template <typename Function>
constexpr Function ignored = &Ignore<Function>::call;

// Binds a global whose requests this implementation serves, with this data.
template <const wl_interface& Interface, const auto& Implementation>
void bindGlobal(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* resource = wl_resource_create(client, &Interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &Implementation, data, nullptr);
}

Surface* surfaceOf(wl_resource* resource);
void destroyResource(wl_client* client, wl_resource* resource);
// Sends a toplevel a configure of the compositor's state: its size and whether it is active.
void sendConfigure(Surface& surface);

// The seat, its keyboard and the data device manager, of test_compositor_input.cpp.
void createInputGlobals(TestCompositor::State& state);
// The keyboard enters this surface (a toplevel's), or leaves the one it was in (null).
void focusKeyboard(TestCompositor::State& state, wl_resource* surface);
// Closes the owners' pipes: before the display goes.
void forgetOwnerPipes(TestCompositor::State& state);

} // namespace velmora::testing
