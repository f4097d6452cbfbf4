// Text measured by the advances of its characters, and in cells; see text_measure.h.
#include "drawing/text_measure.h"

#include "drawing/cell_grid.h"
#include "drawing/surface.h"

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

// Laid out in cells: the line box one cell high, the baseline near its foot.
FontMetrics CellMeasure::metrics() const {
    return {cellHeight - 3, cellHeight};
}

double CellMeasure::advance(unsigned char) const {
    return cellWidth;
}

std::unique_ptr<Surface> CellMeasure::makeSurface(DeviceScale, int logicalWidth,
                                                  int logicalHeight) const {
    return std::make_unique<CellSurface>(logicalWidth, logicalHeight, *this);
}

} // namespace platform
