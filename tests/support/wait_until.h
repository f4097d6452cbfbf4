// The one deadline helper of the tests: wait for something to come true, bounded, so that a
// broken program fails its test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>

namespace velmora::testing {

// Asks the condition until it answers true or the timeout has passed, pausing briefly between
// tries; answers whether it came true. The condition is asked at least once.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

} // namespace velmora::testing
