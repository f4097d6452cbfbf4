// Text measured by the advances of its characters; see text_measure.h.
#include "drawing/text_measure.h"

namespace platform {

int nearestWholePixel(double x) {
    const auto whole = static_cast<int>(x); // towards zero
    const double rest = x - whole;          // exact: only the whole part is taken off
    if (rest >= 0.5) return whole + 1;
    if (rest <= -0.5) return whole - 1;
    return whole;
}

int TextMeasure::textWidth(std::u32string_view text) const {
    double width = 0;
    for (const char32_t character : text)
        width += advance(character);
    return nearestWholePixel(width);
}

std::vector<int> TextMeasure::caretOffsets(std::u32string_view text) const {
    std::vector<int> offsets;
    offsets.reserve(text.size() + 1);
    double x = 0;
    offsets.push_back(0);
    for (const char32_t character : text) {
        x += advance(character);
        offsets.push_back(nearestWholePixel(x));
    }
    return offsets;
}

} // namespace platform
