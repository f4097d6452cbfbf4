// Rectangles and points inside the layer: plain values, right and bottom exclusive.
#pragma once

#include <algorithm>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect intersect(const Rect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
    Rect unite(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A share of a whole (a bar's position in its range), kept exact until a display decides
// how many of its own units it covers: pixels on a surface, eighths of a cell in a terminal.
struct Fraction {
    long long done = 0;
    long long whole = 0;

    // floor(done * units / whole), 0 for an empty whole: each unit is earned in full.
    int of(int units) const {
        if (whole == 0 || units <= 0) return 0;
        // done / whole is 0 or 1; splitting it keeps the product inside 64 bits.
        return static_cast<int>(done / whole * units + done % whole * units / whole);
    }
};

} // namespace platform
