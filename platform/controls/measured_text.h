// The caret offsets of an edit box's text, kept between changes: only the characters from
// where a change began are measured again, so typing at the end costs what is typed, not the
// whole text once more for every character.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

class MeasuredText {
public:
    // The x of each of the size() + 1 caret positions of `text`, as ControlFont::caretOffsets
    // gives them; the characters before `changedFrom` are the ones measured last time.
    const std::vector<int>& caretOffsets(std::string_view text, std::size_t changedFrom);

private:
    std::vector<double> exact_{0.0}; // the unrounded sums of advances, so renewing adds up
    std::vector<int> offsets_{0};    // exactly as measuring from the start would
};

} // namespace platform
