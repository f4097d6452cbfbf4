// What the rest of the layer knows about icon handles: the image behind an HICON that
// LoadIconA or LoadImageA handed out, or null for any other value, so that drawing code can
// check a handle before it uses it. Handles are never freed; the images never move.
#pragma once

#include "icon_image.h"

#include <windows.h>

namespace platform {

// The platform's icon sizes at 96 DPI (SM_CXICON and SM_CXSMICON), which LoadImageA's
// default size and GetSystemMetrics both answer.
constexpr int largeIconSide = 32;
constexpr int smallIconSide = 16;

const IconImage* findIcon(HICON icon);

} // namespace platform
