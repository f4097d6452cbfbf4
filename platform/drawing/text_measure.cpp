// Text measured in cells, or by the control font's advances; see text_measure.h.
#include "drawing/text_measure.h"

#include "drawing/cell_grid.h"
#include "drawing/control_face.h"

#include <cmath>

namespace platform {

TextMeasure::TextMeasure(Medium medium) : medium_(medium) {}

TextMeasure::~TextMeasure() = default;

const ControlFace* TextMeasure::face() const {
    if (medium_ == Medium::Cells) return nullptr;
    if (!face_) face_ = std::make_unique<ControlFace>();
    return face_.get();
}

FontMetrics TextMeasure::metrics() const {
    // Laid out in cells: the line box one cell high, the baseline near its foot.
    if (medium_ == Medium::Cells) return {cellHeight - 3, cellHeight};
    return face()->metrics();
}

double TextMeasure::advance(unsigned char codePageByte) const {
    if (medium_ == Medium::Cells) return cellWidth;
    return face()->advance(codePageByte);
}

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
