// WinMain for the start-up code's link check alone (cmake/VelmoraLayers.cmake): the program
// brings its own, and everything else main() calls must come from the areas it declares.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return 0;
}
