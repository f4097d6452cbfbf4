#include "key_repeat.h"

#include <sys/timerfd.h>
#include <unistd.h>

namespace platform::wayland {
namespace {

timespec fromMilliseconds(std::int64_t milliseconds) {
    return {static_cast<time_t>(milliseconds / 1000),
            static_cast<long>(milliseconds % 1000) * 1000000};
}

} // namespace

KeyRepeat::KeyRepeat() : timer(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

KeyRepeat::~KeyRepeat() {
    if (timer >= 0) close(timer);
}

void KeyRepeat::setRate(std::int32_t perSecond, std::int32_t delayMilliseconds) {
    rate = perSecond < 0 ? 0 : perSecond;
    delay = delayMilliseconds < 1 ? 1 : delayMilliseconds;
    if (rate == 0) stop();
}

void KeyRepeat::start(std::uint32_t keycode) {
    if (timer < 0 || rate == 0) return;
    itimerspec schedule{};
    schedule.it_value = fromMilliseconds(delay);
    // At most 1000 a second: a compositor's rate beyond that would be a timer of 0.
    schedule.it_interval = fromMilliseconds(rate > 1000 ? 1 : 1000 / rate);
    timerfd_settime(timer, 0, &schedule, nullptr);
    running = true;
    repeating = keycode;
}

void KeyRepeat::stop() {
    if (!running) return;
    const itimerspec disarmed{};
    timerfd_settime(timer, 0, &disarmed, nullptr);
    running = false;
    repeating = 0;
}

void KeyRepeat::release(std::uint32_t keycode) {
    if (keycode == repeating) stop();
}

std::uint64_t KeyRepeat::takeExpirations() {
    std::uint64_t expirations = 0;
    if (!running || read(timer, &expirations, sizeof expirations) != sizeof expirations) return 0;
    return expirations;
}

} // namespace platform::wayland
