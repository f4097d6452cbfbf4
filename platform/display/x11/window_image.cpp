// See window_image.h. Through the connection the pixels cost one copy into the socket, where
// MIT-SHM would cost a shared segment as large as the window beside the surface (160 KB for
// the form, four times that at 2x) and a round trip per present to know the server is done
// reading it.
#include "window_image.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace platform::x11 {

// Never more than largestSurfaceSide a side is put, whatever the surface claims; the stride is
// checked in std::size_t, so no size can overflow it.
void putPixels(const Connection& connection, Window window, const PixelView& surface,
               const Rect& area) {
    if (!surface.pixels || surface.width <= 0 || surface.height <= 0 ||
        static_cast<std::size_t>(surface.stride) < static_cast<std::size_t>(surface.width) * 4)
        return;
    const int width = std::min(surface.width, largestSurfaceSide);
    const int height = std::min(surface.height, largestSurfaceSide);
    const Rect part = area.intersect({0, 0, width, height});
    if (part.empty()) return;
    // Xlib only reads the pixels through the image; it never writes or frees them here.
    auto* pixels = reinterpret_cast<char*>(const_cast<std::uint32_t*>(surface.pixels));
    XImage* image = XCreateImage(
        connection.display, connection.visual, static_cast<unsigned>(connection.depth), ZPixmap, 0,
        pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, surface.stride);
    if (!image) return;
    // The words are in this machine's byte order; Xlib swaps them if the server's differs.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(connection.display, window, connection.graphics, image, part.left, part.top,
              part.left, part.top, static_cast<unsigned>(part.width()),
              static_cast<unsigned>(part.height()));
    image->data = nullptr; // the surface's memory, not Xlib's to free
    XDestroyImage(image);
    XFlush(connection.display);
}

} // namespace platform::x11
