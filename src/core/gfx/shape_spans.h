#pragma once
// Geometry to pixels: each shape becomes the set of pixels it covers. Bounding boxes are
// exclusive on the right and bottom; a pixel belongs to a filled shape when its centre is
// inside. Angles are measured anticlockwise from the positive x axis, screen y downward.

#include "core/gfx/geometry.h"
#include "core/gfx/region.h"

#include <span>

namespace korvex::gfx {

// Shapes are produced only within `within` (the drawable area), so that huge coordinates
// cost no more than the pixels that can be seen.
constexpr Rect kUnbounded{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};

// The rows of the ellipse inscribed in a (normalised, non-empty) box, one at a time.
class EllipseRows {
public:
    explicit EllipseRows(const Rect& box);
    // The run [x0, x1) of row y inside the ellipse (not cut to anything); false when the row
    // misses it.
    bool row(int y, int& x0, int& x1) const;

private:
    int left_, right_;
    double rx_, ry_, cx_, cy_;
};

// Interior of the ellipse inscribed in `box`.
Region ellipseArea(const Rect& box, const Rect& within = kUnbounded);
// The ellipse inscribed in `outer` less the ellipse inscribed in `inner`, in one pass.
Region ellipseRing(const Rect& outer, const Rect& inner, const Rect& within = kUnbounded);
// The pixels inside both the ellipse of `a` and the ellipse of `b`, in one pass.
Region ellipseOverlap(const Rect& a, const Rect& b, const Rect& within = kUnbounded);
// The band of width `thickness` along the inside of the ellipse inscribed in `box`.
Region ellipseOutline(const Rect& box, int thickness, const Rect& within = kUnbounded);
// The one-pixel frame, `thickness` deep, along the inside of `box`.
Region rectOutline(const Rect& box, int thickness);
// Polygon interior by the fill rule (ALTERNATE: even-odd; WINDING: non-zero).
Region polygonArea(std::span<const Point> points, int fillMode, const Rect& within = kUnbounded);

// The pixels of `area` that lie in the sector swept anticlockwise from the ray through
// `start` to the ray through `end`, both rays from `centre` (given in doubled coordinates so
// that half-pixel centres are exact). start == end direction means the whole turn.
Region sectorOf(const Region& area, Point centre2, Point start, Point end);
// sectorOf(ellipseOutline(box, thickness, within), centre2, start, end), in one pass over
// the rows the sector can reach.
Region arcOutline(const Rect& box, int thickness, Point centre2, Point start, Point end,
                  const Rect& within = kUnbounded);
// Doubled centre of a bounding box: (left + right, top + bottom).
constexpr Point doubledCentre(const Rect& box) {
    return {box.left + box.right, box.top + box.bottom};
}

// The pixels of a one-pixel line from `from` to `to`, end point excluded (Bresenham), in the
// order drawn (for dash patterns).
void linePixels(Point from, Point to, std::vector<Point>& out);
// A line of `width` pixels from `from` to `to` with round ends.
Region wideLine(Point from, Point to, int width, const Rect& within = kUnbounded);
// The pixels of wideLine() row by row, without building a region: each row's runs sorted and
// disjoint, cut to `within`.
class WideLineRows {
public:
    static constexpr int kMaxRuns = 4;
    WideLineRows(Point from, Point to, int width, const Rect& within = kUnbounded);
    int top() const { return top_; }
    int bottom() const { return bottom_; }
    // Writes the runs of row y into `out` and returns how many there are.
    int row(int y, Span out[kMaxRuns]) const;

private:
    Rect capFrom_, capTo_;
    EllipseRows rowsFrom_, rowsTo_;
    Point quad_[4];
    bool hasBody_;
    Rect within_;
    int top_ = 0, bottom_ = 0;
};
// Where the ray from the centre of `box` towards `towards` meets the ellipse inscribed in box.
Point pointOnEllipse(const Rect& box, Point towards);

} // namespace korvex::gfx
