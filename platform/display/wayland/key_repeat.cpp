/*
 * Arms a monotonic, non-blocking timerfd when a key starts repeating and disarms it on stop, so
 * the caller can wait on the descriptor while it runs and read how many repeats fell due. setRate
 * clamps the compositor's values and stops any run when the rate is 0. start does nothing without
 * a timer or a rate, and a second start re-arms the timer for the new key.
 */
#include "key_repeat.h"

#include <sys/timerfd.h>
#include <unistd.h>

namespace platform::wayland {
namespace {

// Splits milliseconds into whole seconds and nanoseconds: 1500 gives {1, 500000000}.
timespec fromMilliseconds(std::int64_t milliseconds) {
    return {static_cast<time_t>(milliseconds / 1000),
            static_cast<long>(milliseconds % 1000) * 1000000};
}

} // namespace

KeyRepeat::KeyRepeat() : timer_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

KeyRepeat::~KeyRepeat() {
    if (timer_ >= 0) close(timer_);
}

void KeyRepeat::setRate(std::int32_t perSecond, std::int32_t delayMilliseconds) {
    rate_ = perSecond < 0 ? 0 : perSecond;
    // An all-zero it_value disarms a timerfd, so the delay is kept at 1 ms or more to keep start
    // from silently doing nothing.
    delay_ = delayMilliseconds < 1 ? 1 : delayMilliseconds;
    if (rate_ == 0) stop();
}

void KeyRepeat::start(std::uint32_t keycode) {
    if (timer_ < 0 || rate_ == 0) return;
    itimerspec schedule{};
    schedule.it_value = fromMilliseconds(delay_);
    // At most 1000 a second: a compositor's rate beyond that would be a timer of 0.
    schedule.it_interval = fromMilliseconds(rate_ > 1000 ? 1 : 1000 / rate_);
    // With the default rate of 25, the interval is 1000 / 25 = 40 ms.
    timerfd_settime(timer_, 0, &schedule, nullptr);
    running_ = true;
    repeating_ = keycode;
}

void KeyRepeat::stop() {
    if (!running_) return;
    const itimerspec disarmed{};
    timerfd_settime(timer_, 0, &disarmed, nullptr);
    running_ = false;
    repeating_ = 0;
}

void KeyRepeat::release(std::uint32_t keycode) {
    if (keycode == repeating_) stop();
}

std::uint64_t KeyRepeat::takeExpirations() {
    std::uint64_t expirations = 0;
    // The read returns the expirations counted since the last read and resets the count; the timer
    // is non-blocking, so when none are due the read fails and 0 comes back.
    if (!running_ || read(timer_, &expirations, sizeof expirations) != sizeof expirations) return 0;
    return expirations;
}

} // namespace platform::wayland
