// A top-level window's surface at any size: no larger than largestSurfaceSide on a side, its
// damage inside it, and no size, however large, overflowing the arithmetic on the way.
#include "core/surface.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using platform::largestSurfaceSide;
using platform::PixelSurface;
using platform::Rect;

struct SizeCase {
    int width;
    int height;
    int scale;
    int deviceWidth; // what the surface holds
    int deviceHeight;
};

TEST(Surface, HoldsAWindowUpToTheLargestSideAndItsDamageStaysInside) {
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
        PixelSurface surface(each.width, each.height, each.scale);
        const auto pixels = surface.pixels();
        ASSERT_NE(pixels.pixels, nullptr);
        EXPECT_EQ(pixels.width, each.deviceWidth);
        EXPECT_EQ(pixels.height, each.deviceHeight);
        surface.addDamage({0, 0, each.width, each.height});
        const Rect damage = surface.takeDamage();
        const Rect inside{0, 0, each.deviceWidth, each.deviceHeight};
        EXPECT_EQ(damage.intersect(inside), damage) << "damage outside the surface";
        if (each.width > 0) {
            EXPECT_EQ(damage, inside);
        }
    }
}

} // namespace
