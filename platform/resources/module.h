// The one module of the process: the program itself. Its handle is what WinMain receives,
// what GetModuleHandleA(NULL) answers, and what LoadIconA and RegisterClassExA compare
// module arguments with.
#pragma once

#include <cstdint>
#include <windows.h>

namespace platform {

// The address the platform loads a program at; any non-null value would do.
inline HINSTANCE mainModule() {
    return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x00400000});
}

} // namespace platform
