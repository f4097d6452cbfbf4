// Pairs per second through `velmora-score -`, the way a script uses it: the built command
// reading two million generated NAME<TAB>PARTNER lines from a file, its scores discarded.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int pairCount = 2'000'000;

// Names built from syllables by a fixed generator, so every run reads the same input; one
// syllable in sixteen is accented, so the UTF-8 conversion is exercised too.
class NameGenerator {
public:
    std::string next() {
        static constexpr std::array<const char*, 16> syllables = {
            "al", "ice", "bo", "ro", "me", "jul",        "iet", "jo",
            "hn", "sa",  "ra", "ma", "ri", "zo\xC3\xAB", "an",  "ren\xC3\xA9"};
        std::string name;
        const int length = 1 + static_cast<int>(draw() % 4);
        for (int i = 0; i < length; ++i)
            name += syllables[draw() % syllables.size()];
        if (draw() % 4 == 0) name += " smith";
        return name;
    }

private:
    std::uint32_t draw() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 16;
    }
    std::uint32_t state_ = 12345;
};

std::string writeGeneratedPairs() {
    const char* directory = std::getenv("TMPDIR");
    std::string path = std::string(directory ? directory : "/tmp") + "/velmora-pairs-XXXXXX";
    ::close(::mkstemp(path.data()));
    std::ofstream file(path, std::ios::binary);
    NameGenerator names;
    for (int i = 0; i < pairCount; ++i)
        file << names.next() << '\t' << names.next() << '\n';
    return path;
}

void velmoraScoreStandardInput(benchmark::State& state) {
    const std::string input = writeGeneratedPairs();
    const std::string command =
        std::string("'") + VELMORA_SCORE_PATH + "' - < '" + input + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("velmora-score failed");
    state.SetItemsProcessed(state.iterations() * pairCount);
    std::remove(input.c_str());
}

BENCHMARK(velmoraScoreStandardInput)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
