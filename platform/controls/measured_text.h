// The caret offsets of an edit box's text, kept between changes: only the characters from
// where a change began are measured again, so typing at the end costs what is typed, not the
// whole text once more for every character.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

class TextMeasure;

class MeasuredText {
public:
    // The x of each of the size() + 1 caret positions of `text`, as measure.caretOffsets gives
    // them; the characters before `changedFrom` are the ones measured last time, by the same
    // measure (another one, come with another display, measures them all again).
    const std::vector<int>& caretOffsets(std::string_view text, std::size_t changedFrom,
                                         const TextMeasure& measure);

private:
    const TextMeasure* measuredBy_ = nullptr;
    std::vector<double> exact_{0.0}; // the unrounded sums of advances, so renewing adds up
    std::vector<int> offsets_{0};    // exactly as measuring from the start would
};

} // namespace platform
