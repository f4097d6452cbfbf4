// Our own copy of a window's last presented pixels, in an XImage that lives in shared memory
// when the server offers MIT-SHM. present() copies the damaged part into it and puts that on
// the screen; Expose puts any part again without asking the program to paint.
#pragma once

#include "connection.h"

#include <vector>

namespace platform::x11 {

class WindowImage {
public:
    explicit WindowImage(Connection& server) : connection(server) {}
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;
    ~WindowImage();

    // Copies the damaged part of the surface and answers the part that changed: all of it
    // when the surface has a new size.
    Rect copy(const PixelView& surface, const Rect& damage);
    // Puts part of the copy on the window; a part outside the copy is left alone.
    void put(Window window, const Rect& area);

private:
    void allocate(int width, int height);
    bool allocateShared(int width, int height);
    void release();

    Connection& connection;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool shared = false;
    std::vector<std::uint32_t> pixels; // the image's memory when it is not shared
};

} // namespace platform::x11
