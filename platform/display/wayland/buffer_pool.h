// The window's pixels as wl_shm buffers. A buffer handed to the compositor is its until it
// releases it: we draw only into a released one, and make another (up to a few) when all
// are held, so a slow compositor never sees a buffer change under it.
#pragma once

#include "display/display.h"

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::wayland {

class Buffer {
public:
    Buffer(wl_shm* shm, int width, int height);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    bool valid() const { return buffer_ != nullptr; }
    wl_buffer* handle() const { return buffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool held() const { return held_; }
    // The compositor has it from now on, until its release.
    void hand() { held_ = true; }
    // Copies the surface's pixels into the buffer: the rows and columns both have, the rest
    // (a surface smaller than a buffer the compositor sized) white.
    void draw(const PixelView& surface);

private:
    static void onRelease(void* data, wl_buffer* buffer);
    static const wl_buffer_listener listener;

    wl_buffer* buffer_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool held_ = false;
};

class BufferPool {
public:
    explicit BufferPool(wl_shm* memory) : shm_(memory) {}

    // A buffer of this size the compositor does not hold, or null when it holds them all
    // (or shared memory ran out): the caller presents again once one comes back.
    Buffer* acquire(int width, int height);
    // Whether a buffer came back since acquire last answered null.
    bool anyFree() const;

private:
    wl_shm* shm_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
};

} // namespace platform::wayland
