// The headless display; see headless_display.h.
#include "headless_display.h"

#include "drawing/pixels/pixel_medium.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace platform {

std::uint32_t Picture::at(int x, int y) const {
    // Any point outside the picture reads as 0.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
}

void Picture::copy(const PixelView& surface, const Rect& damage) {
    if (surface.width != width || surface.height != height) {
        // When the surface's size changes, the old picture's overlap with the new size is kept at
        // the top left and the rest starts as zeros, before the damage is copied over it.
        Picture resized{surface.width, surface.height,
                        std::vector<std::uint32_t>(static_cast<std::size_t>(surface.width) *
                                                   static_cast<std::size_t>(surface.height))};
        for (int y = 0; y < std::min(height, surface.height); ++y)
            std::copy_n(&pixels[static_cast<std::size_t>(y) * width],
                        std::min(width, surface.width),
                        &resized.pixels[static_cast<std::size_t>(y) * surface.width]);
        *this = std::move(resized);
    }
    // Damage reaching past the picture is cut to it; an empty remainder copies nothing.
    const Rect area = damage.intersect({0, 0, width, height});
    if (area.empty()) return;
    const auto* surfaceBytes = reinterpret_cast<const std::uint8_t*>(surface.pixels);
    // Surface rows lie stride bytes apart, while picture rows are exactly width pixels apart.
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * width + area.left],
                    surfaceBytes + static_cast<std::size_t>(y) * surface.stride +
                        static_cast<std::size_t>(area.left) * sizeof(std::uint32_t),
                    static_cast<std::size_t>(area.width()) * sizeof(std::uint32_t));
}

void HeadlessWindow::setIcons(const IconImage* large, const IconImage* small) {
    shown_.largeIcon = large;
    shown_.smallIcon = small;
}

void HeadlessWindow::present(const Frame& frame) {
    // Counts the presents and records the last damage, along with the picture, for the tests to
    // look at.
    ++shown_.presentCount;
    shown_.lastPresented = frame.damage;
    shown_.picture.copy(frame.pixels, frame.damage);
}

// Painted in pixels, as the tests look at them.
std::unique_ptr<Medium> HeadlessDisplay::makeMedium() const {
    return std::make_unique<PixelMedium>();
}

bool HeadlessDisplay::nextEvent(DisplayEvent& event, Wait wait) {
    // Input arrives only when the program would otherwise wait, as if a person typed after
    // looking at the screen; that keeps every run the same.
    if (wait == Wait::No) return false;
    // A script that runs out while the program waits stops the run with an exception instead of
    // waiting forever.
    if (script_.empty())
        throw std::runtime_error(
            "headless display: the program waits for input, but the input script has run out");
    Step step = std::move(script_.front());
    script_.pop_front();
    // An action step runs in place of an event, and no event is answered for it.
    if (step.action) {
        step.action();
        return false;
    }
    // The held keys follow the scripted presses and releases, so isKeyDown agrees with the events
    // handed out.
    if (step.event.kind == EventKind::KeyDown) keysDown_.insert(step.event.virtualKey);
    if (step.event.kind == EventKind::KeyUp) keysDown_.erase(step.event.virtualKey);
    event = std::move(step.event);
    return true;
}

// Changes the held keys without queuing any event.
void HeadlessDisplay::setKeyDown(int virtualKey, bool down) {
    if (down)
        keysDown_.insert(virtualKey);
    else
        keysDown_.erase(virtualKey);
}

} // namespace platform
