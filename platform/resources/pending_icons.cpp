// Placeholder so the core links before the icon loader arrives: no handle names an icon.
// Whoever writes the loader deletes this file (and its line in platform/core/CMakeLists.txt).
#include "resources/icons.h"

namespace platform {

const IconImage* findIcon(HICON) {
    return nullptr;
}

} // namespace platform

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) {
    return nullptr;
}
HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR, UINT, int, int, UINT) {
    return nullptr;
}
