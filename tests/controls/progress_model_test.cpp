// The progress bar's numbers without a window, where no message can reach: the ends of int,
// reversed and empty ranges, and the filled share of any width, rounded down. What the bar's
// messages answer is the platform's (tests/conformance); the fill's pixels are drawing_test's.
#include "controls/progress_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace platform {
namespace {

TEST(ProgressModel, EachOperationAnswersThePreviousValueAndClamps) {
    struct Case {
        const char* name;
        std::function<int(ProgressModel&)> operation;
        int answer;
        int position;
    };
    // The rows run in order on one bar.
    const std::vector<Case> cases = {
        {"set inside", [](ProgressModel& m) { return m.setPosition(40); }, 0, 40},
        {"set above the range", [](ProgressModel& m) { return m.setPosition(250); }, 40, 100},
        {"set below the range", [](ProgressModel& m) { return m.setPosition(-3); }, 100, 0},
        {"delta", [](ProgressModel& m) { return m.advanceBy(30); }, 0, 30},
        {"delta past the end", [](ProgressModel& m) { return m.advanceBy(INT_MAX); }, 30, 100},
        {"delta below", [](ProgressModel& m) { return m.advanceBy(INT_MIN); }, 100, 0},
        {"step answers the old step", [](ProgressModel& m) { return m.setStep(1); }, 10, 0},
        {"step it", [](ProgressModel& m) { return m.stepIt(); }, 0, 1},
        {"bigger step", [](ProgressModel& m) { return m.setStep(10); }, 1, 1},
        {"to 95", [](ProgressModel& m) { return m.setPosition(95); }, 1, 95},
        {"step past the end wraps", [](ProgressModel& m) { return m.stepIt(); }, 95, 5},
        {"to the end", [](ProgressModel& m) { return m.setPosition(100); }, 5, 100},
        {"step from the end", [](ProgressModel& m) { return m.stepIt(); }, 100, 10},
        {"negative step", [](ProgressModel& m) { return m.setStep(-20); }, 10, 10},
        {"step below the start wraps", [](ProgressModel& m) { return m.stepIt(); }, 10, 90},
        {"narrower range clamps",
         [](ProgressModel& m) {
             return m.setRange({20, 50}).high;
         },
         100, 50},
        {"range answers the previous",
         [](ProgressModel& m) {
             return m.setRange({0, 0}).low;
         },
         20, 0},
        {"empty range steps to its end", [](ProgressModel& m) { return m.stepIt(); }, 0, 0},
        {"reversed range",
         [](ProgressModel& m) {
             return m.setRange({100, 0}).high;
         },
         0, 0},
        {"reversed range clamps", [](ProgressModel& m) { return m.setPosition(120); }, 0, 100},
        {"widest range",
         [](ProgressModel& m) {
             return m.setRange({INT_MIN, INT_MAX}).low;
         },
         100, 100},
        {"huge step", [](ProgressModel& m) { return m.setStep(INT_MAX); }, -20, 100},
        {"huge step wraps", [](ProgressModel& m) { return m.stepIt(); }, 100, INT_MIN + 100},
    };
    ProgressModel model;
    for (const Case& row : cases) {
        EXPECT_EQ(row.operation(model), row.answer) << row.name;
        EXPECT_EQ(model.position(), row.position) << row.name;
    }
}

TEST(ProgressModel, TheFilledShareOfAWidthIsRoundedDown) {
    struct Case {
        ProgressRange range;
        int position;
        int innerWidth;
        int filled;
    };
    const std::vector<Case> cases = {
        {{0, 100}, 99, 100, 99},
        {{0, 100}, 100, 100, 100},
        {{0, 3}, 1, 10, 3},
        {{0, 3}, 2, 10, 6},
        {{10, 20}, 15, 100, 50},
        {{100, 0}, 25, 100, 75},
        {{5, 5}, 5, 100, 0},
        {{0, 100}, 50, 0, 0},
        {{0, 100}, 50, -7, 0},
        {{INT_MIN, INT_MAX}, INT_MAX, INT_MAX, INT_MAX},
        {{INT_MIN, INT_MAX}, 0, 1000, 500},
    };
    for (const Case& row : cases) {
        ProgressModel model;
        model.setRange(row.range);
        model.setPosition(row.position);
        EXPECT_EQ(model.filled().of(row.innerWidth), row.filled)
            << row.range.low << ".." << row.range.high << " at " << row.position;
    }
}

} // namespace
} // namespace platform
