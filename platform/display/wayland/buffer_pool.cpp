// Each buffer is a memfd of its own, mapped once: a window has at most a few, and a resize
// replaces them.
#include "buffer_pool.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {
namespace {

// Two are enough when the compositor releases a buffer before the next frame; a third covers
// one that keeps the last buffer while it shows the new one.
constexpr std::size_t largestBufferCount = 3;

} // namespace

const wl_buffer_listener Buffer::listener = {.release = Buffer::onRelease};

Buffer::Buffer(wl_shm* shm, int width, int height) : width_(width), height_(height) {
    const int stride = width * 4;
    bytes_ = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int file = memfd_create("velmora-buffer", MFD_CLOEXEC);
    if (file < 0) return;
    if (ftruncate(file, static_cast<off_t>(bytes_)) == 0) {
        void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (mapped != MAP_FAILED) {
            pixels_ = static_cast<std::uint32_t*>(mapped);
            wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<std::int32_t>(bytes_));
            buffer_ =
                wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
            wl_shm_pool_destroy(pool);
            wl_buffer_add_listener(buffer_, &listener, this);
        }
    }
    close(file);
}

Buffer::~Buffer() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pixels_) munmap(pixels_, bytes_);
}

void Buffer::onRelease(void* data, wl_buffer*) {
    static_cast<Buffer*>(data)->held_ = false;
}

void Buffer::draw(const PixelView& surface) {
    const int columns = std::min(width_, surface.width);
    const int rows = std::min(height_, surface.height);
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* row = pixels_ + static_cast<std::size_t>(y) * width_;
        int filled = 0;
        if (y < rows) {
            const auto* source = reinterpret_cast<const std::uint8_t*>(surface.pixels) +
                                 static_cast<std::size_t>(y) * surface.stride;
            std::memcpy(row, source, static_cast<std::size_t>(columns) * 4);
            filled = columns;
        }
        std::fill(row + filled, row + width_, 0xFFFFFFFFu);
    }
}

Buffer* BufferPool::acquire(int width, int height) {
    // Buffers of another size are of no more use once the compositor gave them back.
    std::erase_if(buffers_, [&](const auto& buffer) {
        return !buffer->held() && (buffer->width() != width || buffer->height() != height);
    });
    for (const auto& buffer : buffers_)
        if (!buffer->held()) return buffer.get();
    if (buffers_.size() >= largestBufferCount) return nullptr;
    auto made = std::make_unique<Buffer>(shm_, width, height);
    if (!made->valid()) return nullptr;
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

bool BufferPool::anyFree() const {
    return std::any_of(buffers_.begin(), buffers_.end(),
                       [](const auto& buffer) { return !buffer->held(); });
}

} // namespace platform::wayland
