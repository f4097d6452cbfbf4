// Key repeat is the client's job on Wayland: the compositor only says how fast (repeat_info).
// A timerfd runs only while a repeating key is held, so an idle program has no timer at all.
#pragma once

#include <cstdint>

namespace platform::wayland {

class KeyRepeat {
public:
    KeyRepeat();
    ~KeyRepeat();
    KeyRepeat(const KeyRepeat&) = delete;
    KeyRepeat& operator=(const KeyRepeat&) = delete;

    // Characters per second (0: keys do not repeat) and the delay before the first, in ms.
    void setRate(std::int32_t perSecond, std::int32_t delayMilliseconds);
    void start(std::uint32_t keycode);
    void stop();
    // Stops only if this key is the one repeating.
    void release(std::uint32_t keycode);

    // The timer's file, to wait on while it runs; -1 when it does not.
    int descriptor() const { return running_ ? timer_ : -1; }
    std::uint32_t keycode() const { return repeating_; }
    // How many repeats fell due since last asked (several when the program was busy).
    std::uint64_t takeExpirations();

private:
    int timer_ = -1;
    bool running_ = false;
    std::uint32_t repeating_ = 0;
    std::int32_t rate_ = 25; // what compositors send when asked for nothing else
    std::int32_t delay_ = 600;
};

} // namespace platform::wayland
