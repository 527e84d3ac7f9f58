// Shapes built row by row in one pass against the definitions they stand for: a ring is the
// outer ellipse less the inner one, a sector holds exactly the pixels whose centres lie
// between its two rays.
#include "core/gfx/shape_spans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

namespace korvex::gfx {
namespace {

TEST(ShapeRows, EllipseRingIsTheOuterEllipseLessTheInner) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coord(-30, 130), size(0, 90);
    for (int trial = 0; trial < 2000; ++trial) {
        const Rect outer{coord(rng), coord(rng), 0, 0};
        const Rect o{outer.left, outer.top, outer.left + size(rng), outer.top + size(rng)};
        // Mostly inside, sometimes overlapping an edge or outside altogether.
        const int shrink = size(rng) / 4 - 4;
        const Rect i = trial % 5 == 0 ? Rect{coord(rng), coord(rng), coord(rng), coord(rng)}
                                      : o.inflate(-shrink, -(shrink + trial % 3));
        const Rect within = trial % 2 ? kUnbounded : Rect{0, 0, 100, 80};
        ASSERT_EQ(ellipseRing(o, i, within),
                  ellipseArea(o, within).subtract(ellipseArea(i, within)))
            << "outer " << o.left << "," << o.top << "," << o.right << "," << o.bottom << " inner "
            << i.left << "," << i.top << "," << i.right << "," << i.bottom;
    }
}

// The row walks take a row below the centre from its mirror image above; the rows must be
// what EllipseRows works out for each row on its own, for odd and even heights, for walks that
// start below the centre (cut by `within`) and for ellipses too tall to keep their rows.
TEST(ShapeRows, EllipseAreaRowsAreTheEllipseRowsOneByOne) {
    const auto direct = [](const Rect& box, const Rect& within) {
        const EllipseRows rows(box);
        SpanList spans;
        for (int y = std::max(box.top, within.top); y < std::min(box.bottom, within.bottom); ++y) {
            int x0, x1;
            if (!rows.row(y, x0, x1)) continue;
            const int l = std::max(x0, within.left), r = std::min(x1, within.right);
            if (r > l) spans.push_back({y, l, r});
        }
        return Region::fromSpans(std::move(spans));
    };
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(-40, 140), size(1, 120);
    for (int trial = 0; trial < 1500; ++trial) {
        const int left = coord(rng), top = coord(rng);
        const int height = trial % 50 == 0 ? 500 + size(rng) * 2 : size(rng);
        const Rect box{left, top, left + size(rng), top + height};
        const Rect within =
            trial % 3 == 0 ? kUnbounded : Rect{0, top + height / 2 + trial % 7, 100, 600};
        ASSERT_EQ(ellipseArea(box, within), direct(box, within))
            << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        const Rect inner = box.inflate(-(trial % 9), -(trial % 4));
        if (inner.empty()) continue;
        ASSERT_EQ(ellipseRing(box, inner, within),
                  direct(box, within).subtract(direct(inner, within)))
            << trial;
    }
}

TEST(ShapeRows, EllipseOverlapIsTheIntersectionOfTheEllipses) {
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> coord(-30, 130);
    for (int trial = 0; trial < 2000; ++trial) {
        const Rect a{coord(rng), coord(rng), coord(rng), coord(rng)};
        const Rect b = trial % 2 ? Rect{coord(rng), coord(rng), coord(rng), coord(rng)}
                                 : a.inflate(-(trial % 7), -(trial % 5));
        const Rect within = trial % 3 ? kUnbounded : Rect{0, 0, 100, 80};
        ASSERT_EQ(ellipseOverlap(a, b, within),
                  ellipseArea(a, within).intersect(ellipseArea(b, within)))
            << trial;
    }
}

// Whether the pixel centre (x, y) lies in the sector swept anticlockwise (y up) from the ray
// through `start` to the ray through `end`, as the sector's definition reads.
bool inSector(int x, int y, Point c2, Point start, Point end) {
    using W = std::int64_t;
    const W vx = W(2) * x + 1 - c2.x, vy = W(c2.y) - (W(2) * y + 1);
    const W sx = W(2) * start.x - c2.x, sy = W(c2.y) - W(2) * start.y;
    const W ex = W(2) * end.x - c2.x, ey = W(c2.y) - W(2) * end.y;
    const auto cross = [](W ax, W ay, W bx, W by) { return ax * by - ay * bx; };
    const W c = cross(sx, sy, ex, ey), d = sx * ex + sy * ey;
    if ((sx == 0 && sy == 0) || (ex == 0 && ey == 0) || (c == 0 && d > 0)) return true;
    if (c == 0) return cross(sx, sy, vx, vy) >= 0;
    if (c > 0) return cross(sx, sy, vx, vy) >= 0 && cross(vx, vy, ex, ey) >= 0;
    return !(cross(ex, ey, vx, vy) > 0 && cross(vx, vy, sx, sy) > 0);
}

TEST(ShapeRows, SectorHoldsThePixelsBetweenItsRays) {
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> coord(-20, 120);
    // An even doubled centre puts pixel centres exactly on the diagonal rays, where the
    // sector's closed and open edges differ.
    const Rect box{0, 0, 100, 90};
    const Region area = ellipseArea(box);
    const Point diagonals[] = {{95, 0}, {5, 0}, {5, 90}, {95, 90}, {50, 45}};
    for (int trial = 0; trial < 300; ++trial) {
        Point start{coord(rng), coord(rng)}, end{coord(rng), coord(rng)};
        if (trial < 25) {
            start = diagonals[trial % 5];
            end = diagonals[trial / 5];
        }
        const Point c2 = doubledCentre(box);
        const Region sector = sectorOf(area, c2, start, end);
        for (const Span& s : area.spans())
            for (int x = s.x0; x < s.x1; ++x)
                ASSERT_EQ(sector.contains(x, s.y), inSector(x, s.y, c2, start, end))
                    << "pixel " << x << "," << s.y << " start " << start.x << "," << start.y
                    << " end " << end.x << "," << end.y;
    }
}

} // namespace
} // namespace korvex::gfx
