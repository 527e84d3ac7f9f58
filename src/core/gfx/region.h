#pragma once
// A region: any set of pixels, kept as a normalised span list (sorted by row then x, spans of a
// row disjoint and not touching). Shapes, clip areas and regions are the same data.

#include "core/gfx/geometry.h"
#include "core/gfx/span.h"

#include <span>

namespace korvex::gfx {

enum PolyFillMode : int { ALTERNATE = 1, WINDING = 2 };

enum RegionCombine : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// CombineRgn / GetRgnBox result kinds.
enum RegionKind : int { REGION_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

class Region {
public:
    Region() = default; // empty
    // Takes spans in any order, possibly overlapping; normalises them.
    static Region fromSpans(SpanList spans);
    // Takes spans that are already normalised (no check beyond debug builds).
    static Region fromNormalisedSpans(SpanList spans);

    static Region rect(const Rect& r);      // CreateRectRgn(Indirect)
    static Region ellipse(const Rect& box); // CreateEllipticRgnIndirect
    // The ellipse of `outer` less the ellipse of `inner` (a ring, when inner lies inside).
    static Region ellipseRing(const Rect& outer, const Rect& inner);
    static Region polygon(std::span<const Point> points, int fillMode = ALTERNATE);

    bool empty() const { return spans_.empty(); }
    bool contains(Point p) const; // PtInRegion
    bool contains(int x, int y) const { return contains(Point{x, y}); }
    // Smallest rectangle holding every pixel; empty rect for an empty region.
    Rect boundingBox() const;
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    RegionKind kind() const;
    // Number of pixels in the region.
    long long area() const;

    Region offset(int dx, int dy) const;
    void offsetInPlace(int dx, int dy);

    Region intersect(const Region& o) const;
    Region unite(const Region& o) const;
    Region subtract(const Region& o) const;
    Region exclusiveOr(const Region& o) const;
    Region intersect(const Rect& r) const;

    // CombineRgn: *this := a op b (RGN_COPY copies a); returns the kind of the result, or
    // REGION_ERROR (and leaves *this alone) for an unknown mode.
    RegionKind combine(const Region& a, const Region& b, int mode);
    static Region combined(const Region& a, const Region& b, int mode);

    const SpanList& spans() const { return spans_; }
    // The spans of row y (a sub-range of spans()).
    std::span<const Span> row(int y) const;

    friend bool operator==(const Region&, const Region&) = default;

private:
    explicit Region(SpanList spans) : spans_(std::move(spans)) {}
    SpanList spans_;
};

} // namespace korvex::gfx
