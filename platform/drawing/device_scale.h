// How many device pixels make one logical pixel, counted in 120ths as Wayland's fractional
// scale counts them: 120 is 1, 180 is 1.5, 240 is 2. A side of a surface drawn at a scale is
// its logical side times the scale, rounded half away from zero (what a compositor expects of
// a toplevel's buffer); a logical rectangle covers the device pixels from the floor of its
// left and top to the ceiling of its right and bottom.
#pragma once

#include <cstdint>

namespace platform {

struct DeviceScale {
    static constexpr int unit = 120;
    int in120ths = unit;

    static constexpr DeviceScale whole(int factor) { return {factor * unit}; }
    constexpr double factor() const { return in120ths / double(unit); }
    // The smallest whole scale that is at least this one.
    constexpr int wholeAbove() const { return (in120ths + unit - 1) / unit; }

    constexpr std::int64_t pixels(std::int64_t logical) const {
        const std::int64_t scaled = logical * in120ths;
        return scaled >= 0 ? (scaled + unit / 2) / unit : -((-scaled + unit / 2) / unit);
    }
    constexpr std::int64_t pixelsFloor(std::int64_t logical) const {
        const std::int64_t scaled = logical * in120ths;
        return scaled >= 0 ? scaled / unit : -((-scaled + unit - 1) / unit);
    }
    constexpr std::int64_t pixelsCeiling(std::int64_t logical) const {
        return -pixelsFloor(-logical);
    }

    friend constexpr bool operator==(DeviceScale, DeviceScale) = default;
};

} // namespace platform
