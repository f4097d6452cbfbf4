// The layer's time, in milliseconds: what it stamps input with when the display gives none.
// The program reads the system's monotonic clock; a test holds a manual clock and moves it on
// by hand, so the test itself says how far apart two presses are.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class Clock {
public:
    static Clock monotonic() { return Clock{}; }
    static Clock manual(std::uint32_t start) {
        Clock clock;
        clock.manualTime_ = start;
        return clock;
    }

    std::uint32_t now() const;
    // Moves a manual clock on; the monotonic clock moves by itself and ignores this.
    void advance(std::uint32_t milliseconds);

private:
    std::optional<std::uint32_t> manualTime_;
};

} // namespace platform
