// The layer's clock; see clock.h. Milliseconds wrap at 2^32, as the platform's message times do.
#include "clock.h"

#include <chrono>

namespace platform {

std::uint32_t Clock::now() const {
    if (manualTime_) return *manualTime_;
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void Clock::advance(std::uint32_t milliseconds) {
    if (manualTime_) *manualTime_ += milliseconds;
}

} // namespace platform
