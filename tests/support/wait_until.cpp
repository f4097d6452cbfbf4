// A short pause between tries: the programs under test run beside the test on a loaded
// machine, and a busy test would take the processor they need.
#include "wait_until.h"

#include <thread>

namespace velmora::testing {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    constexpr auto pause = std::chrono::milliseconds(5);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

} // namespace velmora::testing
