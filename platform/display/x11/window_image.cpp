// The pixel copy behind each window. MIT-SHM needs the server on this machine; the first
// segment that fails to attach turns it off for the connection, and plain XPutImage takes over.
#include "window_image.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::x11 {

WindowImage::~WindowImage() {
    release();
}

void WindowImage::release() {
    if (!image) return;
    if (shared) {
        XShmDetach(connection.display, &segment);
        // The server may still read the segment until it has handled the detach.
        XSync(connection.display, False);
        shmdt(segment.shmaddr);
    }
    image->data = nullptr; // the memory is ours (or the segment's), not Xlib's to free
    XDestroyImage(image);
    image = nullptr;
    shared = false;
    pixels.clear();
    pixels.shrink_to_fit();
}

bool WindowImage::allocateShared(int width, int height) {
    image = XShmCreateImage(connection.display, connection.visual,
                            static_cast<unsigned>(connection.depth), ZPixmap, nullptr, &segment,
                            static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image) return false;
    const std::size_t bytes =
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid >= 0) {
        segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        const bool attached =
            segment.shmaddr != reinterpret_cast<char*>(-1) &&
            succeeds(connection.display, [this] { XShmAttach(connection.display, &segment); });
        // Marked for removal at once, so the segment goes away with us whatever happens.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (attached) {
            image->data = segment.shmaddr;
            shared = true;
            return true;
        }
        if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
    }
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    connection.sharedMemory = false;
    return false;
}

void WindowImage::allocate(int width, int height) {
    release();
    if (connection.sharedMemory && allocateShared(width, height)) return;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    image =
        XCreateImage(connection.display, connection.visual, static_cast<unsigned>(connection.depth),
                     ZPixmap, 0, reinterpret_cast<char*>(pixels.data()),
                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    // The words are in this machine's byte order; Xlib swaps them if the server's differs.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}

// The copy is never larger than largestSurfaceSide, whatever it is handed; offsets are
// worked out in std::size_t, so no size can overflow them.
Rect WindowImage::copy(const PixelView& surface, const Rect& damage) {
    if (!surface.pixels || surface.width <= 0 || surface.height <= 0 ||
        static_cast<std::size_t>(surface.stride) < static_cast<std::size_t>(surface.width) * 4)
        return {};
    const int width = std::min(surface.width, largestSurfaceSide);
    const int height = std::min(surface.height, largestSurfaceSide);
    Rect changed = damage.intersect({0, 0, width, height});
    if (!image || image->width != width || image->height != height) {
        allocate(width, height);
        changed = {0, 0, width, height};
    }
    if (changed.empty()) return {};
    const auto* source = reinterpret_cast<const char*>(surface.pixels);
    const auto sourceStride = static_cast<std::size_t>(surface.stride);
    const auto imageStride = static_cast<std::size_t>(image->bytes_per_line);
    const auto left = static_cast<std::size_t>(changed.left) * 4;
    const auto rowBytes = static_cast<std::size_t>(changed.width()) * 4;
    for (auto y = static_cast<std::size_t>(changed.top);
         y < static_cast<std::size_t>(changed.bottom); ++y)
        std::memcpy(image->data + y * imageStride + left, source + y * sourceStride + left,
                    rowBytes);
    return changed;
}

void WindowImage::put(Window window, const Rect& area) {
    if (!image) return;
    const Rect part = area.intersect({0, 0, image->width, image->height});
    if (part.empty()) return;
    const auto width = static_cast<unsigned>(part.width());
    const auto height = static_cast<unsigned>(part.height());
    if (shared) {
        XShmPutImage(connection.display, window, connection.graphics, image, part.left, part.top,
                     part.left, part.top, width, height, False);
        // The next present writes into the segment: the server must be done reading it.
        XSync(connection.display, False);
    } else {
        XPutImage(connection.display, window, connection.graphics, image, part.left, part.top,
                  part.left, part.top, width, height);
        XFlush(connection.display);
    }
}

} // namespace platform::x11
