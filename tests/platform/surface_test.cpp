// A top-level window's surface at any size and scale, whole or fractional: its side the
// logical side times the scale rounded half away from zero, no larger than largestSurfaceSide,
// no size, however large, overflowing the arithmetic on the way to the display, and the damage
// covering every device pixel the painted logical pixels touch.
#include "display/headless_display.h"
#include "drawing/pixels/pixel_medium.h"
#include "drawing/pixels/pixel_surface.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using platform::DeviceScale;
using platform::largestSurfaceSide;
using platform::PixelSurface;
using platform::Rect;

struct SizeCase {
    int width;
    int height;
    int scale;       // in 120ths
    int deviceWidth; // what the surface holds
    int deviceHeight;
};

struct ScaleCase {
    int scale; // in 120ths
    int logical;
    int pixels; // rounded half away from zero
    int floor;
    int ceiling;
    int wholeAbove;
};

TEST(DeviceScale, CountsDevicePixelsIn120ths) {
    const ScaleCase cases[] = {
        {120, 7, 7, 7, 7, 1},     {150, 2, 3, 2, 3, 2},     {150, 1, 1, 1, 2, 2},
        {150, 6, 8, 7, 8, 2}, // 7.5: half away from zero
        {180, 1, 2, 1, 2, 2},     {180, 3, 5, 4, 5, 2},     {180, 469, 704, 703, 704, 2},
        {240, 3, 6, 6, 6, 2},     {140, 3, 4, 3, 4, 2},     // 3.5
        {180, -1, -2, -2, -1, 2}, {150, -6, -8, -8, -7, 2}, // left of and above the window
        {360, 5, 15, 15, 15, 3},  {60, 5, 3, 2, 3, 1},
    };
    for (const ScaleCase& each : cases) {
        SCOPED_TRACE(std::to_string(each.logical) + " at " + std::to_string(each.scale));
        const DeviceScale scale{each.scale};
        EXPECT_EQ(scale.pixels(each.logical), each.pixels);
        EXPECT_EQ(scale.pixelsFloor(each.logical), each.floor);
        EXPECT_EQ(scale.pixelsCeiling(each.logical), each.ceiling);
        EXPECT_EQ(scale.wholeAbove(), each.wholeAbove);
    }
    EXPECT_EQ(DeviceScale::whole(2), DeviceScale{240});
    EXPECT_DOUBLE_EQ(DeviceScale{180}.factor(), 1.5);
}

TEST(Surface, HoldsAWindowUpToTheLargestSide) {
    const SizeCase cases[] = {
        {469, 86, 120, 469, 86},
        {469, 86, 240, 938, 172},
        {469, 86, 150, 586, 108}, // 586.25 x 107.5
        {469, 86, 180, 704, 129}, // 703.5 x 129
        {1, 1, 180, 2, 2},
        {0, 0, 120, 1, 1},
        {0, 0, 180, 1, 1},
        {largestSurfaceSide, 10, 120, largestSurfaceSide, 10},
        {23171, 23171, 120, largestSurfaceSide, largestSurfaceSide}, // the size that crashed
        {5000, 23171, 240, largestSurfaceSide, largestSurfaceSide},
        {6000, 10, 180, largestSurfaceSide, 15},
        {INT_MAX, INT_MAX, 240, largestSurfaceSide, largestSurfaceSide},
        {INT_MAX, INT_MAX, 180, largestSurfaceSide, largestSurfaceSide},
    };
    for (const SizeCase& each : cases) {
        SCOPED_TRACE(std::to_string(each.width) + " x " + std::to_string(each.height) + " at " +
                     std::to_string(each.scale));
        const platform::PixelMeasure measure;
        PixelSurface surface(each.width, each.height, DeviceScale{each.scale}, measure);
        const auto pixels = surface.pixels();
        ASSERT_NE(pixels.pixels, nullptr);
        EXPECT_EQ(pixels.width, each.deviceWidth);
        EXPECT_EQ(pixels.height, each.deviceHeight);
        // Presenting all of it scales the damage without overflow (UBSan watches here).
        surface.addDamage({0, 0, each.width, each.height});
        platform::HeadlessWindow window(nullptr, {});
        surface.present(window);
    }
}

// What a display's window is handed: the damage, in device pixels.
class DamageRecorder final : public platform::DisplayWindow {
public:
    DamageRecorder() : DisplayWindow(nullptr) {}
    void setTitle(const std::string&) override {}
    void setIcons(const platform::IconImage*, const platform::IconImage*) override {}
    void setVisible(bool) override {}
    void present(const platform::Frame& frame) override { presented = frame.damage; }

    Rect presented;
};

struct DamageCase {
    int scale; // in 120ths
    Rect logical;
    Rect device;
};

TEST(Surface, DamageCoversEveryDevicePixelItTouches) {
    const DamageCase cases[] = {
        {120, {1, 2, 3, 4}, {1, 2, 3, 4}},        {240, {1, 2, 3, 4}, {2, 4, 6, 8}},
        {180, {1, 1, 3, 3}, {1, 1, 5, 5}},        // 1.5 .. 4.5
        {150, {1, 0, 2, 1}, {1, 0, 3, 2}},        // 1.25 .. 2.5
        {180, {0, 0, 469, 86}, {0, 0, 704, 129}}, // the whole window, to its rounded edge
        {180, {-5, -5, 2, 2}, {0, 0, 3, 3}},      // cut to the surface
    };
    for (const DamageCase& each : cases) {
        SCOPED_TRACE(std::to_string(each.scale));
        const platform::PixelMeasure measure;
        PixelSurface surface(469, 86, DeviceScale{each.scale}, measure);
        surface.addDamage(each.logical);
        DamageRecorder window;
        surface.present(window);
        EXPECT_EQ(window.presented, each.device);
    }
}

} // namespace
