// Caret offsets renewed from the first changed character; see measured_text.h.
#include "controls/measured_text.h"

#include "drawing/text_measure.h"
#include "text/code_page.h"

#include <algorithm>

namespace platform {

const std::vector<int>& MeasuredText::caretOffsets(std::string_view text, std::size_t changedFrom,
                                                   const TextMeasure& measure) {
    if (measuredBy_ != &measure) changedFrom = 0;
    measuredBy_ = &measure;
    const std::size_t kept = std::min({changedFrom, text.size(), offsets_.size() - 1});
    exact_.resize(kept + 1);
    offsets_.resize(kept + 1);
    double x = exact_.back();
    for (std::size_t i = kept; i < text.size(); ++i) {
        x += measure.advance(codepage::toUnicode(static_cast<unsigned char>(text[i])));
        exact_.push_back(x);
        offsets_.push_back(nearestWholePixel(x));
    }
    return offsets_;
}

} // namespace platform
