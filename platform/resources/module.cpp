// The process's modules as a program asks for them: only the program itself is loaded.
#include "module.h"

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    return moduleName ? nullptr : platform::mainModule();
}

// The program's module exports nothing, and no other module is loaded.
FARPROC WINAPI GetProcAddress(HMODULE, LPCSTR) {
    return nullptr;
}
