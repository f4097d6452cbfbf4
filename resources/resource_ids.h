/* The numbers of Velmora's own resources, shared by velmora.rc, WinMain and the tests.
   Plain #defines in C comments, so that windres's preprocessor reads it as the compilers do.
   The numbers are those the program has always shipped with; tools reading Velmora.exe
   (tests/windows/check_windows_program.py) hold them too. */
#pragma once

/* The heart icons: the window's large and small icons, and the heart button's picture. */
#define IDI_VELMORA_LARGE 110
#define IDI_VELMORA_SMALL 111
#define IDI_VELMORA_HEART 114
