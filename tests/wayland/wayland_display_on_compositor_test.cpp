// The Wayland display in the test's own process, on a compositor of our own (tests/support)
// serving on a thread of its own, for what only the compositor's own timing and clipboard
// show: keys repeat at the compositor's rate after its delay, counted against the clock that
// brackets each read of them; a key held while the window is away does not repeat on its
// return; a paste is whole up to what the caller takes; an owner late past the paste's
// deadline gives nothing while the keys go on; an owner that stalled is not asked again; and
// the modifiers a keyboard sends alone come with the keys.
#include "display/wayland/wayland_display.h"
#include "test_compositor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <linux/input-event-codes.h>
#include <optional>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using platform::DisplayEvent;
using platform::EventKind;
using velmora::testing::Owner;
using velmora::testing::TestCompositor;
using Clock = std::chrono::steady_clock;

// Only a broken display waits this long for what it was sent (the machine is loaded).
constexpr auto timeout = 20s;

// A timer the display's wait watches, running from now for this long: nextEvent answers
// false once it has run out.
class TimerWatch {
public:
    TimerWatch(platform::DisplayBackend& display, std::chrono::milliseconds length)
        : display_(display), timer_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
        itimerspec schedule{};
        schedule.it_value = {static_cast<time_t>(length.count() / 1000),
                             static_cast<long>(length.count() % 1000) * 1000000};
        timerfd_settime(timer_, 0, &schedule, nullptr);
        display.watchedFiles().watch(timer_, [this] {
            std::uint64_t expirations = 0;
            if (read(timer_, &expirations, sizeof expirations) > 0) ended_ = true;
        });
    }
    ~TimerWatch() {
        display_.watchedFiles().stopWatching(timer_);
        close(timer_);
    }
    TimerWatch(const TimerWatch&) = delete;
    TimerWatch& operator=(const TimerWatch&) = delete;
    bool ended() const { return ended_; }

private:
    platform::DisplayBackend& display_;
    int timer_;
    bool ended_ = false;
};

bool isKeyDown(const DisplayEvent& event, int virtualKey, bool repeat) {
    return event.kind == EventKind::KeyDown && event.virtualKey == virtualKey &&
           event.repeat == repeat;
}

class DisplayOnOurCompositor : public testing::Test {
protected:
    void SetUp() override {
        compositor.serveInBackground();
        setenv("XDG_RUNTIME_DIR", compositor.runtimeDirectory().c_str(), 1);
        setenv("WAYLAND_DISPLAY", compositor.socketName().c_str(), 1);
        std::string error;
        bool found = false;
        display = platform::openWaylandDisplay(error, found);
        ASSERT_TRUE(display) << error;
        platform::TopLevelWindow description;
        description.title = "test";
        description.clientWidth = 200;
        description.clientHeight = 100;
        description.visible = true;
        window = display->openWindow(reinterpret_cast<HWND>(std::uintptr_t{1}), description);
        waitFor([](const DisplayEvent& event) { return event.kind == EventKind::FocusGained; },
                "the focus");
    }

    // The next event, waiting for it; none when nothing came in time.
    std::optional<DisplayEvent> next() {
        const TimerWatch guard(*display, timeout);
        DisplayEvent event;
        while (!guard.ended())
            if (display->nextEvent(event, platform::Wait::Forever)) return event;
        return std::nullopt;
    }

    // Takes events until one of this kind has come; fails when none does.
    DisplayEvent waitFor(const std::function<bool(const DisplayEvent&)>& wanted, const char* what) {
        while (const auto event = next())
            if (wanted(*event)) return *event;
        ADD_FAILURE() << "waited in vain for " << what;
        return {};
    }

    // Reads what the compositor has sent by now (a new selection), without waiting.
    void readAvailable() {
        DisplayEvent event;
        while (display->nextEvent(event, platform::Wait::No)) {
        }
    }

    TestCompositor compositor;
    std::unique_ptr<platform::DisplayBackend> display;
    std::unique_ptr<platform::DisplayWindow> window;
};

// The number of repeats a key held this long has made, at the compositor's rate and delay.
int repeatsDue(Clock::duration held, std::chrono::milliseconds delay,
               std::chrono::milliseconds interval) {
    return held < delay ? 0 : static_cast<int>((held - delay) / interval) + 1;
}

// The repeats are counted each time the display has read its timer: that read fell between
// the moment the test asked and the moment it had the repeats, and the key went down between
// the compositor's sending it and the test's seeing it. So the count lies between what was due
// at the earliest and at the latest, however late the machine runs.
TEST_F(DisplayOnOurCompositor, KeysRepeatAtTheCompositorsRateAfterItsDelay) {
    // Neither is what compositors send when asked for nothing else (25 a second after 600 ms).
    constexpr int rate = 50;
    constexpr auto delay = 400ms;
    constexpr auto interval = 20ms;
    compositor.setRepeat(rate, static_cast<std::int32_t>(delay.count()));
    const auto sent = Clock::now();
    compositor.key(KEY_A, true);
    waitFor([](const DisplayEvent& event) { return isKeyDown(event, 'A', false); }, "the press");
    const auto seen = Clock::now();
    int repeats = 0;
    while (repeats < 20) {
        const auto asked = Clock::now();
        const auto event = next();
        ASSERT_TRUE(event && isKeyDown(*event, 'A', true)) << "a repeat";
        ++repeats;
        DisplayEvent more;
        while (display->nextEvent(more, platform::Wait::No)) {
            ASSERT_TRUE(isKeyDown(more, 'A', true));
            ++repeats;
        }
        const auto answered = Clock::now();
        ASSERT_GE(repeats, repeatsDue(asked - seen, delay, interval)) << "too few";
        ASSERT_LE(repeats, repeatsDue(answered - sent, delay, interval)) << "too many";
    }
}

TEST_F(DisplayOnOurCompositor, AKeyHeldWhileTheWindowIsAwayDoesNotRepeatOnItsReturn) {
    constexpr auto delay = 100ms;
    compositor.setRepeat(50, static_cast<std::int32_t>(delay.count()));
    compositor.key(KEY_A, true);
    waitFor([](const DisplayEvent& event) { return isKeyDown(event, 'A', true); }, "a repeat");
    compositor.activate(false);
    waitFor([](const DisplayEvent& event) { return event.kind == EventKind::FocusLost; },
            "the focus gone");
    // Back, the key still held (the keyboard's enter lists it).
    compositor.activate(true);
    waitFor([](const DisplayEvent& event) { return event.kind == EventKind::FocusGained; },
            "the focus back");
    {
        // As long as the delay and ten repeats would take: no key at all.
        const TimerWatch quiet(*display, delay + 10 * 20ms);
        DisplayEvent event;
        while (!quiet.ended()) {
            if (display->nextEvent(event, platform::Wait::Forever)) {
                EXPECT_NE(event.kind, EventKind::KeyDown) << "a key " << event.virtualKey;
            }
        }
    }
    // Pressed anew, it repeats again.
    compositor.key(KEY_A, false);
    compositor.key(KEY_A, true);
    waitFor([](const DisplayEvent& event) { return isKeyDown(event, 'A', true); },
            "a repeat of the key pressed anew");
}

// An on-screen keyboard (or wtype -M) sends its modifiers alone, with no key of their own.
TEST_F(DisplayOnOurCompositor, ModifiersSentAloneComeWithTheKeys) {
    const struct {
        const char* name;
        std::uint32_t mask; // the US keymap's real modifiers, in xkb's fixed order
        platform::ModifierKeys expected;
    } cases[] = {
        {"none", 0, {false, false, false}},
        {"Shift", 1u << 0, {true, false, false}},
        {"Ctrl", 1u << 2, {false, true, false}},
        {"Alt", 1u << 3, {false, false, true}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        compositor.setModifiers(each.mask);
        compositor.key(KEY_TAB, true);
        compositor.key(KEY_TAB, false);
        const DisplayEvent tab = waitFor(
            [](const DisplayEvent& event) { return isKeyDown(event, VK_TAB, false); }, "Tab");
        ASSERT_TRUE(tab.modifiers);
        EXPECT_EQ(tab.modifiers->shift, each.expected.shift);
        EXPECT_EQ(tab.modifiers->control, each.expected.control);
        EXPECT_EQ(tab.modifiers->alt, each.expected.alt);
        EXPECT_EQ(tab.alt, each.expected.alt) << "the key a system key";
    }
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST_F(DisplayOnOurCompositor, APasteIsWholeUpToWhatTheCallerTakes) {
    constexpr std::size_t boxLimit = 32767; // an edit box's own
    const std::string eDiaeresis = "\xC3\xAB";
    const std::string han = "\xE4\xB8\xAD";
    const std::string large(20 << 20, 'x');
    const struct {
        const char* name;
        std::string text;
        std::size_t maximum;
        std::string expected;
    } cases[] = {
        {"a name", "Zo\xC3\xAB", boxLimit, "Zo\xC3\xAB"},
        {"as many characters as the box takes", repeated(eDiaeresis, boxLimit), boxLimit,
         repeated(eDiaeresis, boxLimit)},
        {"with no limit: all of it up to the largest paste", large, std::string::npos,
         std::string(16 << 20, 'x')},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        compositor.offerSelection(each.text, Owner::Answers);
        readAvailable();
        const std::string pasted = display->clipboardText(each.maximum);
        EXPECT_EQ(pasted.size(), each.expected.size());
        EXPECT_TRUE(pasted == each.expected);
    }
    // More than the box takes: at least as many whole characters as it takes, from the start.
    const std::string longer = repeated(han, boxLimit + 1000);
    compositor.offerSelection(longer, Owner::Answers);
    readAvailable();
    const std::string pasted = display->clipboardText(boxLimit);
    EXPECT_EQ(pasted.size() % han.size(), 0u);
    EXPECT_GE(pasted.size() / han.size(), boxLimit);
    EXPECT_TRUE(longer.starts_with(pasted));
}

// The owner answers five seconds after it is asked: past the paste's deadline of two.
TEST_F(DisplayOnOurCompositor, AnOwnerPastTheDeadlineGivesNothingAndKeysGoOn) {
    compositor.offerSelection("late", Owner::AnswersLate);
    readAvailable();
    compositor.key(KEY_A, true); // typed while the paste waits
    compositor.key(KEY_A, false);
    EXPECT_EQ(display->clipboardText(), "");
    waitFor([](const DisplayEvent& event) { return isKeyDown(event, 'A', false); },
            "the key typed meanwhile");
}

TEST_F(DisplayOnOurCompositor, AnOwnerThatStalledIsNotAskedAgainUntilAnotherSelection) {
    compositor.offerSelection("never", Owner::Stalls);
    readAvailable();
    EXPECT_EQ(display->clipboardText(), "");
    EXPECT_EQ(compositor.selectionRequests(), 1);
    EXPECT_EQ(display->clipboardText(), "");
    EXPECT_EQ(compositor.selectionRequests(), 1) << "the stalled owner asked again";
    compositor.offerSelection("fresh", Owner::Answers);
    readAvailable();
    EXPECT_EQ(display->clipboardText(), "fresh");
    EXPECT_EQ(compositor.selectionRequests(), 1);
}

} // namespace
