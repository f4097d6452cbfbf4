// The heart is the union of a square standing on one corner and two circles on its upper
// sides, described by its signed distance: negative inside, in the same units as the shape.
// Every pixel is sampled on a fine grid; the mask takes the pixels at least half covered.
#include "heart_painter.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

struct Point {
    double x;
    double y;
};

// The shape's own units: the tip at (0, 0), y upwards, the square's top corner at (0, 1).
constexpr double lobeRadius = 0.35355339059327373; // sqrt(2) / 4: each circle spans a side
constexpr double halfSide = lobeRadius;            // of the square, whose side is sqrt(2) / 2
constexpr double heartTop = 0.75 + lobeRadius;
constexpr double heartHalfWidth = 0.25 + lobeRadius;

constexpr int samplesPerSide = 8;

constexpr Colour outlineColour{120, 8, 32};
constexpr Colour upperFillColour{255, 96, 124};
constexpr Colour lowerFillColour{196, 14, 46};
constexpr Colour highlightColour{255, 236, 240};

double squareDistance(Point p) {
    // Coordinates along the square's two diagonals, measured from its centre (0, 0.5).
    const double along = (p.x + p.y - 0.5) / std::sqrt(2.0);
    const double across = (p.y - p.x - 0.5) / std::sqrt(2.0);
    const double outsideAlong = std::abs(along) - halfSide;
    const double outsideAcross = std::abs(across) - halfSide;
    const double outside = std::hypot(std::max(outsideAlong, 0.0), std::max(outsideAcross, 0.0));
    return outside + std::min(std::max(outsideAlong, outsideAcross), 0.0);
}

double heartDistance(Point p) {
    const Point mirrored{std::abs(p.x), p.y};
    const double lobe = std::hypot(mirrored.x - 0.25, mirrored.y - 0.75) - lobeRadius;
    return std::min(lobe, squareDistance(mirrored));
}

Colour mix(Colour from, Colour to, double amount) {
    const auto channel = [amount](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * amount));
    };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

// Light from the upper left: the fill darkens towards the tip and shines on the left lobe.
Colour fillColour(Point p) {
    const double depth = std::clamp(
        (p.x + heartHalfWidth + heartTop - p.y) / (2 * heartHalfWidth + heartTop), 0.0, 1.0);
    const Colour base = mix(upperFillColour, lowerFillColour, depth);
    const double shine = 1.0 - std::hypot(p.x + 0.3, p.y - 0.8) / 0.16;
    return mix(base, highlightColour, std::clamp(shine, 0.0, 1.0) * 0.85);
}

struct ColourSum {
    double red = 0;
    double green = 0;
    double blue = 0;
    int count = 0;

    void add(Colour colour) {
        red += colour.red;
        green += colour.green;
        blue += colour.blue;
        ++count;
    }
    Colour average() const {
        const auto channel = [this](double sum) {
            return static_cast<std::uint8_t>(std::lround(sum / count));
        };
        return {channel(red), channel(green), channel(blue)};
    }
};

} // namespace

Raster paintHeart(int size) {
    // The widest points end on pixel edges; ending inside a column leaves a lone pixel there.
    const double halfWidthInPixels = std::floor(size / 2.0 - size / 16.0) - 0.5;
    const double pixelsPerUnit = halfWidthInPixels / heartHalfWidth;
    const double tipRow = (size + heartTop * pixelsPerUnit) / 2;
    const double outlineWidth = std::max(1.0, size / 24.0) / pixelsPerUnit;
    // The axis runs through the middle of a pixel column, so that the heart is symmetric pixel
    // for pixel and the notch between the lobes opens a whole column, even at 16 px.
    const double axisColumn = (size - 1) / 2.0;

    Raster raster{size, std::vector<RasterPixel>(static_cast<std::size_t>(size) * size)};
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            ColourSum inside;
            for (int sampleRow = 0; sampleRow < samplesPerSide; ++sampleRow) {
                for (int sampleColumn = 0; sampleColumn < samplesPerSide; ++sampleColumn) {
                    const double x = column + (sampleColumn + 0.5) / samplesPerSide;
                    const double y = row + (sampleRow + 0.5) / samplesPerSide;
                    const Point p{(x - axisColumn) / pixelsPerUnit, (tipRow - y) / pixelsPerUnit};
                    const double distance = heartDistance(p);
                    if (distance >= 0) continue;
                    inside.add(distance > -outlineWidth ? outlineColour : fillColour(p));
                }
            }
            RasterPixel& pixel = raster.pixels[static_cast<std::size_t>(row) * size + column];
            pixel.opaque = 2 * inside.count >= samplesPerSide * samplesPerSide;
            if (pixel.opaque) pixel.colour = inside.average();
        }
    }
    return raster;
}

} // namespace tools
