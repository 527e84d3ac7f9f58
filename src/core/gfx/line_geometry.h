#pragma once
// One-pixel line geometry shared by the region builder and the direct line painter: the
// Bresenham walk, the cut of a segment to the drawable area and the cosmetic dash patterns.

#include "core/gfx/geometry.h"
#include "core/gfx/pen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>

namespace korvex::gfx {

// On/off run lengths of the cosmetic pen styles; empty for solid pens.
inline std::span<const int> dashPattern(int style) {
    static constexpr std::array<int, 2> dash{18, 6};
    static constexpr std::array<int, 2> dot{3, 3};
    static constexpr std::array<int, 4> dashDot{9, 6, 3, 6};
    static constexpr std::array<int, 6> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    default:
        return {};
    }
}

// Calls plot(p) for each pixel of the line from `from` to `to`, end point excluded, in the order
// drawn. Every pixel is visited once.
template <class Plot> void walkLine(Point from, Point to, Plot&& plot) {
    const int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    Point p = from;
    while (p != to) {
        plot(p);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
}

// Cuts the segment to `box` where an end lies outside it, so that a line with far-away ends
// walks only the pixels near the surface. False when nothing of it is inside.
inline bool clipSegment(Point& a, Point& b, const Rect& box) {
    if (box.contains(a) && box.contains(b)) return true;
    double t0 = 0, t1 = 1;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(a.x) - box.left, double(box.right - 1) - a.x, double(a.y) - box.top,
                         double(box.bottom - 1) - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    const Point na{static_cast<int>(std::lround(a.x + t0 * dx)),
                   static_cast<int>(std::lround(a.y + t0 * dy))};
    // A cut end moves one pixel past the box so that the last pixel inside is still drawn.
    const Point nb = t1 < 1
                         ? Point{static_cast<int>(std::lround(a.x + t1 * dx + (dx > 0) - (dx < 0))),
                                 static_cast<int>(std::lround(a.y + t1 * dy + (dy > 0) - (dy < 0)))}
                         : b;
    a = na;
    b = nb;
    return true;
}

} // namespace korvex::gfx
