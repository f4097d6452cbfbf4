// What one press of the heart button costs in the score itself: name pairs of typical
// length, of the longest length the window passes, and far longer, which must cost no more.
#include "app/compatibility_score.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void scorePair(benchmark::State& state, std::string firstName, std::string partnerName) {
    for (auto _ : state) {
        // Hidden from the optimiser, so that each iteration really scores the names.
        benchmark::DoNotOptimize(firstName.data());
        benchmark::DoNotOptimize(partnerName.data());
        benchmark::DoNotOptimize(compatibilityScore(firstName, partnerName));
    }
}

BENCHMARK_CAPTURE(scorePair, alice_bob, "Alice", "Bob");
BENCHMARK_CAPTURE(scorePair, john_smith_jane_doe, "John Smith", "Jane Doe");
BENCHMARK_CAPTURE(scorePair, accented_zoe_anna, "Zo\xEB", "Anna");
BENCHMARK_CAPTURE(scorePair, longest_254_254, std::string(254, 'a'), std::string(254, 'B'));
BENCHMARK_CAPTURE(scorePair, beyond_longest_100000_100000, std::string(100000, 'a'),
                  std::string(100000, 'B'));

} // namespace
