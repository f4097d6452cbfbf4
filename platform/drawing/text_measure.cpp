// Text measured by the advances of its characters; see text_measure.h.
#include "drawing/text_measure.h"

#include <cmath>

namespace platform {

int TextMeasure::textWidth(std::string_view codePageText) const {
    double width = 0;
    for (const char character : codePageText)
        width += advance(static_cast<unsigned char>(character));
    return static_cast<int>(std::lround(width));
}

std::vector<int> TextMeasure::caretOffsets(std::string_view codePageText) const {
    std::vector<int> offsets;
    offsets.reserve(codePageText.size() + 1);
    double x = 0;
    offsets.push_back(0);
    for (const char character : codePageText) {
        x += advance(static_cast<unsigned char>(character));
        offsets.push_back(static_cast<int>(std::lround(x)));
    }
    return offsets;
}

} // namespace platform
