// What a display shows, which decides how windows are drawn and how their text is measured:
// pixels painted at the display's scale, or a terminal's character cells.
#pragma once

namespace platform {

enum class Medium { Pixels, Cells };

} // namespace platform
