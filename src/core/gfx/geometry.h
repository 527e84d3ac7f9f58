/*
 * Value types for pixel positions, sizes and rectangles, whose operations return new values and do
 * not swap edges, so an inverted rectangle counts as empty and contains no point.
 */
#pragma once
// Integer pixel geometry: y grows downward, right and bottom edges are exclusive.

#include <algorithm>

namespace korvex::gfx {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool empty() const { return right <= left || bottom <= top; }
    constexpr bool contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr Rect offset(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    // Negative amounts shrink: {0, 0, 10, 10} inflated by -6 becomes {6, 6, 4, 4}, which is
    // inverted and therefore empty.
    constexpr Rect inflate(int dx, int dy) const {
        return {left - dx, top - dy, right + dx, bottom + dy};
    }
    // Disjoint or merely touching rectangles give the all-zero Rect, so empty results compare
    // equal wherever the inputs lay.
    constexpr Rect intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom)};
        return r.empty() ? Rect{} : r;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace korvex::gfx
