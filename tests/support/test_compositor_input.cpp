// The test compositor's seat: a keyboard whose keymap, repeat, keys and modifiers the test
// chooses, entering the toplevel that is active; and the clipboard of another program,
// whose owner answers, answers late or never.
#include "test_compositor_state.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace velmora::testing {
namespace {

// The only MIME type offered with a selection; the type a client names in receive is not checked
// against it.
constexpr const char* textType = "text/plain;charset=utf-8";
// How long an AnswersLate owner waits before it starts writing, in the milliseconds that
// wl_event_source_timer_update takes.
constexpr int lateOwnerMilliseconds = 5000;

// Only for resources whose user data is the State: the seat, keyboards, the data device manager
// and data devices. An offer's user data is its Selection and is read directly.
TestCompositor::State& stateOf(wl_resource* resource) {
    return *static_cast<TestCompositor::State*>(wl_resource_get_user_data(resource));
}

// Keyboards are matched to the focused surface by client, so each keyboard gets enter and leave
// only for surfaces of its own client.
bool sameClient(wl_resource* one, wl_resource* other) {
    return wl_resource_get_client(one) == wl_resource_get_client(other);
}

// The US layout on evdev codes, as compositors send it: a NUL-terminated file.
void makeDefaultKeymap(TestCompositor::State& state) {
    // Environment names are ignored, so the XKB_DEFAULT_* variables cannot change the layout away
    // from US.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names, {}) : nullptr;
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    if (!text) throw std::runtime_error("no US keymap from xkbcommon");
    // One more byte than the text, so the NUL terminator is written and counted in the announced
    // size.
    const std::size_t size = std::char_traits<char>::length(text) + 1;
    // The file stays open in the state and is sent to every keyboard. A failed memfd_create leaves
    // -1, so the write below fails and throws.
    state.keymapFile = memfd_create("keymap", MFD_CLOEXEC);
    if (write(state.keymapFile, text, size) != static_cast<ssize_t>(size))
        throw std::runtime_error("no keymap file");
    state.keymapSize = static_cast<std::uint32_t>(size);
    free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
}

// ---- the keyboard --------------------------------------------------------------------------

void sendEnter(TestCompositor::State& state, wl_resource* keyboard) {
    // The enter event lists the keys held, in the order they were last pressed, and uses a fresh
    // serial.
    wl_array keys;
    wl_array_init(&keys);
    for (const std::uint32_t key : state.keysDown)
        *static_cast<std::uint32_t*>(wl_array_add(&keys, sizeof key)) = key;
    wl_keyboard_send_enter(keyboard, state.nextSerial(), state.keyboardFocus, &keys);
    wl_array_release(&keys);
}

const struct wl_keyboard_interface keyboardImplementation = {.release = destroyResource};

// Runs as the keyboard resource's destructor, so the keyboards list never holds a destroyed
// resource.
void forgetKeyboard(wl_resource* resource) {
    std::erase(stateOf(resource).keyboards, resource);
}

// Builds the default keymap lazily, on the first keyboard, unless useKeymapFile already set one.
// It then sends the keymap, sends repeat info (which needs version 4 or later), and enters the
// focused surface if that surface is this client's. A keyboard bound after activate(true)
// therefore still gets the focus.
void getKeyboard(wl_client* client, wl_resource* seat, std::uint32_t id) {
    TestCompositor::State& state = stateOf(seat);
    wl_resource* keyboard =
        wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(keyboard, &keyboardImplementation, &state, forgetKeyboard);
    state.keyboards.push_back(keyboard);
    if (state.keymapFile < 0) makeDefaultKeymap(state);
    wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, state.keymapFile,
                            state.keymapSize);
    if (wl_resource_get_version(keyboard) >= WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION)
        wl_keyboard_send_repeat_info(keyboard, state.repeatRate, state.repeatDelay);
    if (state.keyboardFocus && sameClient(keyboard, state.keyboardFocus))
        sendEnter(state, keyboard);
}

void getPointer(wl_client* client, wl_resource* seat, std::uint32_t id) {
    // No pointer is offered; a client that asks anyway gets one that never moves.
    wl_resource* pointer =
        wl_resource_create(client, &wl_pointer_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(pointer, nullptr, nullptr, nullptr);
}

const struct wl_seat_interface seatImplementation = {
    .get_pointer = getPointer,
    .get_keyboard = getKeyboard,
    .get_touch = ignored<decltype(wl_seat_interface::get_touch)>,
    .release = destroyResource,
};

// Advertises only a keyboard. The seat is given no destructor and is not tracked; its name is sent
// from version 2 onwards.
void bindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* seat =
        wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(seat, &seatImplementation, data, nullptr);
    wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD);
    if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(seat, "seat0");
}

// ---- the clipboard -------------------------------------------------------------------------

void closeOwnerPipe(OwnerPipe& pipe) {
    // The watch or timer is removed first, so the loop cannot call back into a pipe that is being
    // freed. erase_if destroys the OwnerPipe, so pipe must not be touched after that line.
    if (pipe.source) wl_event_source_remove(pipe.source);
    close(pipe.descriptor);
    std::erase_if(pipe.state->ownerPipes, [&](const auto& each) { return each.get() == &pipe; });
}

// Writes as much as the pipe takes. A text larger than the pipe can hold ends in EAGAIN; returning
// with the watch still in place resumes the write at pipe.written the next time the pipe is
// writable. Completion, a closed reader and any other error all end in closeOwnerPipe.
int writeOwnerPipe(int, std::uint32_t, void* data) {
    OwnerPipe& pipe = *static_cast<OwnerPipe*>(data);
    while (pipe.written < pipe.text.size()) {
        const ssize_t written = write(pipe.descriptor, pipe.text.data() + pipe.written,
                                      pipe.text.size() - pipe.written);
        if (written < 0 && errno == EAGAIN) return 0; // more when the reader has read
        if (written <= 0) break;                      // the reader left
        pipe.written += static_cast<std::size_t>(written);
    }
    closeOwnerPipe(pipe);
    return 0;
}

// For a late owner this replaces the timer, which has fired, with a watch for writability on the
// same pipe.
void startWriting(OwnerPipe& pipe) {
    if (pipe.source) wl_event_source_remove(pipe.source);
    pipe.source = wl_event_loop_add_fd(wl_display_get_event_loop(pipe.state->display),
                                       pipe.descriptor, WL_EVENT_WRITABLE, writeOwnerPipe, &pipe);
}

int lateOwnerDue(void* data) {
    startWriting(*static_cast<OwnerPipe*>(data));
    return 0;
}

// Each request counts toward the offer's own Selection, even an old one, but selectionRequests
// reads only the newest. The descriptor is made non-blocking so a slow reader never blocks the
// loop. The pipe now owns the descriptor; a stalling owner keeps it open, with no source, until
// forgetOwnerPipes.
void receive(wl_client*, wl_resource* offer, const char*, std::int32_t descriptor) {
    auto& selection = *static_cast<Selection*>(wl_resource_get_user_data(offer));
    ++selection.requests;
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    auto pipe = std::make_unique<OwnerPipe>();
    pipe->state = selection.state;
    pipe->descriptor = descriptor;
    pipe->text = selection.text;
    // The reference stays valid after the move, because the OwnerPipe lives on the heap under its
    // unique_ptr.
    OwnerPipe& kept = *pipe;
    selection.state->ownerPipes.push_back(std::move(pipe));
    wl_event_loop* loop = wl_display_get_event_loop(selection.state->display);
    switch (selection.owner) {
    case Owner::Answers: startWriting(kept); break;
    case Owner::AnswersLate:
        // The timer fires once, 5000 ms later, and lateOwnerDue then starts the writing.
        kept.source = wl_event_loop_add_timer(loop, lateOwnerDue, &kept);
        wl_event_source_timer_update(kept.source, lateOwnerMilliseconds);
        break;
    case Owner::Stalls: break;
    }
}

const struct wl_data_offer_interface offerImplementation = {
    .accept = ignored<decltype(wl_data_offer_interface::accept)>,
    .receive = receive,
    .destroy = destroyResource,
    .finish = ignored<decltype(wl_data_offer_interface::finish)>,
    .set_actions = ignored<decltype(wl_data_offer_interface::set_actions)>,
};

// The offer is created by the server (id 0) and announced before its MIME type and the selection
// event. It has no destructor: the Selection it points to is kept in state.selections for as long
// as the State lives.
void sendSelection(wl_resource* device, Selection& selection) {
    wl_resource* offer =
        wl_resource_create(wl_resource_get_client(device), &wl_data_offer_interface,
                           wl_resource_get_version(device), 0);
    wl_resource_set_implementation(offer, &offerImplementation, &selection, nullptr);
    wl_data_device_send_data_offer(device, offer);
    wl_data_offer_send_offer(offer, textType);
    wl_data_device_send_selection(device, offer);
}

const struct wl_data_source_interface sourceImplementation = {
    .offer = ignored<decltype(wl_data_source_interface::offer)>,
    .destroy = destroyResource,
    .set_actions = ignored<decltype(wl_data_source_interface::set_actions)>,
};

// Client sources are accepted but do nothing, and set_selection is ignored, so a client's own copy
// never becomes the selection offered.
void createSource(wl_client* client, wl_resource* manager, std::uint32_t id) {
    wl_resource* source =
        wl_resource_create(client, &wl_data_source_interface, wl_resource_get_version(manager), id);
    wl_resource_set_implementation(source, &sourceImplementation, nullptr, nullptr);
}

const struct wl_data_device_interface deviceImplementation = {
    .start_drag = ignored<decltype(wl_data_device_interface::start_drag)>,
    .set_selection = ignored<decltype(wl_data_device_interface::set_selection)>,
    .release = destroyResource,
};

void forgetDevice(wl_resource* resource) {
    std::erase(stateOf(resource).dataDevices, resource);
}

// A device made after offerSelection gets the current selection, the last one offered, straight
// away; the seat argument is not used.
void getDevice(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource*) {
    TestCompositor::State& state = stateOf(manager);
    wl_resource* device =
        wl_resource_create(client, &wl_data_device_interface, wl_resource_get_version(manager), id);
    wl_resource_set_implementation(device, &deviceImplementation, &state, forgetDevice);
    state.dataDevices.push_back(device);
    if (!state.selections.empty()) sendSelection(device, *state.selections.back());
}

const struct wl_data_device_manager_interface managerImplementation = {
    .create_data_source = createSource,
    .get_data_device = getDevice,
};

} // namespace

// The seat at version 5 and the data device manager at version 3, both with the State as user
// data.
void createInputGlobals(TestCompositor::State& state) {
    wl_global_create(state.display, &wl_seat_interface, 5, &state, bindSeat);
    wl_global_create(state.display, &wl_data_device_manager_interface, 3, &state,
                     bindGlobal<wl_data_device_manager_interface, managerImplementation>);
}

// Setting the focus that is already set sends nothing. Otherwise the old surface's client gets
// leave before the focus moves, then the new surface's client gets enter, each with a fresh
// serial; a null surface only leaves.
void focusKeyboard(TestCompositor::State& state, wl_resource* surface) {
    if (state.keyboardFocus == surface) return;
    if (state.keyboardFocus)
        for (wl_resource* keyboard : state.keyboards)
            if (sameClient(keyboard, state.keyboardFocus))
                wl_keyboard_send_leave(keyboard, state.nextSerial(), state.keyboardFocus);
    state.keyboardFocus = surface;
    if (surface)
        for (wl_resource* keyboard : state.keyboards)
            if (sameClient(keyboard, surface)) sendEnter(state, keyboard);
}

// Takes the back each time, because closeOwnerPipe erases the pipe it closes; the loop stops when
// the list is empty.
void forgetOwnerPipes(TestCompositor::State& state) {
    while (!state.ownerPipes.empty())
        closeOwnerPipe(*state.ownerPipes.back());
}

// ---- what the test asks for ----------------------------------------------------------------

void TestCompositor::activate(bool active) {
    // Configures first, then moves the focus. When several toplevels exist, the focus goes to the
    // last one in surfaces.
    state_->run([&] {
        state_->activated = active;
        state_->configureAll();
        wl_resource* toplevelSurface = nullptr;
        for (const auto& surface : state_->surfaces)
            if (surface->toplevel) toplevelSurface = surface->resource;
        focusKeyboard(*state_, active ? toplevelSurface : nullptr);
    });
}

// Closes the file used so far, the default memfd included, and takes ownership of the new one.
// Keyboards already bound keep the keymap they were sent; only keyboards bound later get this one.
void TestCompositor::useKeymapFile(int descriptor, std::uint32_t announcedSize) {
    state_->run([&] {
        if (state_->keymapFile >= 0) close(state_->keymapFile);
        state_->keymapFile = descriptor;
        state_->keymapSize = announcedSize;
    });
}

// Unlike the keymap, the new rate and delay also reach keyboards that are already bound, if their
// version has repeat info.
void TestCompositor::setRepeat(std::int32_t rate, std::int32_t delayMilliseconds) {
    state_->run([&] {
        state_->repeatRate = rate;
        state_->repeatDelay = delayMilliseconds;
        for (wl_resource* keyboard : state_->keyboards)
            if (wl_resource_get_version(keyboard) >= WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION)
                wl_keyboard_send_repeat_info(keyboard, rate, delayMilliseconds);
    });
}

bool TestCompositor::keyboardFocused() {
    bool focused = false;
    state_->run([&] {
        focused = state_->keyboardFocus &&
                  std::any_of(state_->keyboards.begin(), state_->keyboards.end(),
                              [&](wl_resource* keyboard) {
                                  return sameClient(keyboard, state_->keyboardFocus);
                              });
    });
    return focused;
}

// Erasing before pushing keeps keysDown free of duplicates; a re-pressed key moves to the end. The
// key goes to every keyboard, not only the focused client's, with time 0.
void TestCompositor::key(std::uint32_t code, bool pressed) {
    state_->run([&] {
        std::erase(state_->keysDown, code);
        if (pressed) state_->keysDown.push_back(code);
        for (wl_resource* keyboard : state_->keyboards)
            wl_keyboard_send_key(keyboard, state_->nextSerial(), 0, code,
                                 pressed ? WL_KEYBOARD_KEY_STATE_PRESSED
                                         : WL_KEYBOARD_KEY_STATE_RELEASED);
    });
}

// Latched, locked and group are sent as 0. The mask is not stored, so a keyboard bound later never
// receives it.
void TestCompositor::setModifiers(std::uint32_t depressed) {
    state_->run([&] {
        for (wl_resource* keyboard : state_->keyboards)
            wl_keyboard_send_modifiers(keyboard, state_->nextSerial(), depressed, 0, 0, 0);
    });
}

// The new selection is offered to the existing devices and then becomes the current one. Earlier
// selections stay alive, because their offers still point at them.
void TestCompositor::offerSelection(std::string text, Owner owner) {
    state_->run([&] {
        auto selection = std::make_unique<Selection>();
        selection->state = state_.get();
        selection->text = std::move(text);
        selection->owner = owner;
        for (wl_resource* device : state_->dataDevices)
            sendSelection(device, *selection);
        state_->selections.push_back(std::move(selection));
    });
}

// Counts the requests for the current selection only; when nothing has been offered, the count is
// 0.
int TestCompositor::selectionRequests() {
    int requests = 0;
    state_->run(
        [&] { requests = state_->selections.empty() ? 0 : state_->selections.back()->requests; });
    return requests;
}

} // namespace velmora::testing
