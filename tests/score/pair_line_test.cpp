// The rules for one line of `velmora-score -` input, as a table: where the names split,
// which line ends are ignored, and which lines are refused.
#include "pair_line.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* line;
    LineProblem problem;
    int score;
};

TEST(PairLine, SplitsAtTheTabAndRefusesWhatCannotBeAPair) {
    const LineCase cases[] = {
        {"Alice\tBob", LineProblem::none, 1},
        {"Alice\tBob\r", LineProblem::none, 1},
        // Only the one CR of a CR LF end is dropped; another counts as 13.
        {"Alice\tBob\r\r", LineProblem::none, 90},
        {"\t", LineProblem::none, 0},
        {"\tAliceBob", LineProblem::none, 1},
        {"Zo\xC3\xAB\tAnna", LineProblem::none, 78},
        {"", LineProblem::empty, 0},
        {"\r", LineProblem::empty, 0},
        {"Alice Bob", LineProblem::noTab, 0},
        {"Alice\tBob\t", LineProblem::extraTab, 0},
        {"Zo\xEB\tAnna", LineProblem::notUtf8, 0},
        {"Anna\tZo\xEB", LineProblem::notUtf8, 0},
    };
    for (const auto& test : cases) {
        const auto result = scorePairLine(test.line);
        EXPECT_EQ(result.problem, test.problem) << test.line;
        if (test.problem == LineProblem::none) {
            EXPECT_EQ(result.score, test.score) << test.line;
        }
    }
}

} // namespace
