// The one module of the process: the program itself. Its handle is what WinMain receives
// and what LoadIconA and RegisterClassExA compare module arguments with.
#pragma once

#include <windows.h>

namespace platform {

HINSTANCE mainModule();

} // namespace platform
