// The component runtime's start-up call; Velmora needs nothing else of it.
#pragma once

#include <windows.h>

HRESULT WINAPI CoInitialize(LPVOID reserved);
