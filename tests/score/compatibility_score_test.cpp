// compatibilityScore against the shared table of worked examples and edge cases.
#include "app/compatibility_score.h"
#include "score_examples.h"

#include <gtest/gtest.h>

TEST(CompatibilityScore, MatchesTheTableOfExamples) {
    for (const auto& example : scoreExamples())
        EXPECT_EQ(compatibilityScore(example.firstName, example.partnerName), example.score)
            << example.why << ": \"" << example.firstName << "\" / \"" << example.partnerName
            << "\"";
}
