// The platform's stock application icon (IDI_APPLICATION), which a window class gets when the
// program names no icon of its own. Drawn in code: a small window with a blue caption.
#pragma once

#include "icon_image.h"

namespace platform {

IconImage applicationIcon();

} // namespace platform
