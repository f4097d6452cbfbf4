// A top-level window's surface at any size: no larger than largestSurfaceSide on a side, and
// no size, however large, overflowing the arithmetic on the way to the display.
#include "display/headless_display.h"
#include "drawing/pixel_surface.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using platform::largestSurfaceSide;
using platform::PixelSurface;

struct SizeCase {
    int width;
    int height;
    int scale;
    int deviceWidth; // what the surface holds
    int deviceHeight;
};

TEST(Surface, HoldsAWindowUpToTheLargestSide) {
    const SizeCase cases[] = {
        {469, 86, 1, 469, 86},
        {469, 86, 2, 938, 172},
        {0, 0, 1, 1, 1},
        {largestSurfaceSide, 10, 1, largestSurfaceSide, 10},
        {23171, 23171, 1, largestSurfaceSide, largestSurfaceSide}, // the size that crashed
        {5000, 23171, 2, largestSurfaceSide, largestSurfaceSide},
        {INT_MAX, INT_MAX, 2, largestSurfaceSide, largestSurfaceSide},
    };
    for (const SizeCase& each : cases) {
        SCOPED_TRACE(std::to_string(each.width) + " x " + std::to_string(each.height) + " at " +
                     std::to_string(each.scale));
        const platform::TextMeasure measure(platform::Medium::Pixels);
        PixelSurface surface(each.width, each.height, each.scale, measure);
        const auto pixels = surface.pixels();
        ASSERT_NE(pixels.pixels, nullptr);
        EXPECT_EQ(pixels.width, each.deviceWidth);
        EXPECT_EQ(pixels.height, each.deviceHeight);
        // Presenting all of it scales the damage without overflow (UBSan watches here).
        surface.addDamage({0, 0, each.width, each.height});
        platform::HeadlessDisplay display;
        surface.present(nullptr, display);
    }
}

} // namespace
