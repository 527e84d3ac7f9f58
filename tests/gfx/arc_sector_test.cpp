// Arcs, sector-limited rings and pies, checked pixel for pixel against a plain oracle: each
// pixel centre is tested against the ellipse rows and the two rays on its own, instead of
// cutting whole runs.

#include "core/gfx/shape_spans.h"
#include "core/gfx/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace korvex::gfx {
namespace {

using Wide = std::int64_t;

// Positive when b lies anticlockwise of a with y up, as in cross(1, 0, 0, 1) = 1; zero when they
// are parallel. The 64-bit type keeps products of doubled coordinates from overflowing.
Wide cross(Wide ax, Wide ay, Wide bx, Wide by) {
    return ax * by - ay * bx;
}

// Whether the centre of pixel (x, y) lies in the sector swept anticlockwise from the ray
// through `start` to the ray through `end` (rays from the doubled centre c2, y up).
bool inSector(int x, int y, Point c2, Point start, Point end) {
    // Everything is doubled so that half-pixel centres stay whole numbers, and y is subtracted the
    // other way round to point up. For c2 = (0, 0) the centre of pixel (0, 0) becomes (1, -1), to
    // the right and below.
    const Wide sx = Wide(2) * start.x - c2.x, sy = Wide(c2.y) - Wide(2) * start.y;
    const Wide ex = Wide(2) * end.x - c2.x, ey = Wide(c2.y) - Wide(2) * end.y;
    const Wide vx = Wide(2) * x + 1 - c2.x, vy = Wide(c2.y) - (Wide(2) * y + 1);
    const Wide c = cross(sx, sy, ex, ey), d = sx * ex + sy * ey;
    // A ray without length, or two rays in the same direction, mean the full turn. The sign of d
    // is needed because c is 0 for opposite rays too.
    if ((sx == 0 && sy == 0) || (ex == 0 && ey == 0) || (c == 0 && d > 0)) return true;
    // Opposite rays leave the side anticlockwise of the start. From straight up, (0, 1), the
    // product is -vx, so the left half is kept.
    if (c == 0) return cross(sx, sy, vx, vy) >= 0; // half turn
    // Less than a half turn: the pixel must lie past the start and before the end. From (1, 0) to
    // (0, 1), the direction (1, 1) gives 1 and 1 and is inside.
    if (c > 0) return cross(sx, sy, vx, vy) >= 0 && cross(vx, vy, ex, ey) >= 0;
    // More than a half turn: the rest, from end to start, is the smaller sector and is excluded.
    // Its comparisons are strict so that centres on either ray still belong to the sweep.
    return !(cross(ex, ey, vx, vy) > 0 && cross(vx, vy, sx, sy) > 0);
}

// The row is checked against the box before it is looked up, and x0 and x1 are read after row()
// has succeeded. The right end x1 is exclusive.
bool inEllipse(const EllipseRows& rows, const Rect& box, int x, int y) {
    int x0, x1;
    return y >= box.top && y < box.bottom && rows.row(y, x0, x1) && x >= x0 && x < x1;
}

// The pixels of `box` ∩ `within` that `keep` accepts, as a region.
template <class Keep> Region pixelsWhere(const Rect& box, const Rect& within, Keep keep) {
    const Rect area = box.intersect(within);
    SpanList spans;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (keep(x, y)) {
                // A pixel that touches the last run in the same row extends it. Accepting x = 3, 4
                // and 6 gives the runs 3 to 5 and 6 to 7, with exclusive ends.
                if (!spans.empty() && spans.back().y == y && spans.back().x1 == x)
                    ++spans.back().x1;
                else
                    spans.push_back({y, x, x + 1});
            }
    // Scanning top to bottom and left to right while merging neighbours yields the sorted,
    // separate runs this call takes for granted.
    return Region::fromNormalisedSpans(std::move(spans));
}

Region oracleRing(const Rect& outer, const Rect& inner, const Rect& within, Point c2, Point start,
                  Point end) {
    // An empty inner box means a solid shape. The inner rows are then built from the outer box
    // merely to have a valid object, and the test below skips them.
    const EllipseRows outerRows(outer), innerRows(inner.empty() ? outer : inner);
    return pixelsWhere(outer, within, [&](int x, int y) {
        return inEllipse(outerRows, outer, x, y) &&
               !(!inner.empty() && inEllipse(innerRows, inner, x, y)) &&
               inSector(x, y, c2, start, end);
    });
}

// The hole is the box shrunk by the thickness on every side. A circle of radius 1 with thickness 1
// shrinks to an empty box, so the outline becomes the whole disc.
Region oracleArc(const Rect& box, int thickness, const Rect& within, Point start, Point end) {
    return oracleRing(box, box.inflate(-thickness, -thickness), within, doubledCentre(box), start,
                      end);
}

Region oraclePie(const Rect& box, const Rect& within, Point start, Point end) {
    const EllipseRows rows(box);
    const Point c2 = doubledCentre(box);
    return pixelsWhere(box, within, [&](int x, int y) {
        return inEllipse(rows, box, x, y) && inSector(x, y, c2, start, end);
    });
}

// A point `reach` away from the centre of `box` at `degrees` (anticlockwise, y down).
Point towards(const Rect& box, double degrees, double reach) {
    // The sine is subtracted because y grows downwards: 90 degrees at reach 10 from (0, 0) is (0,
    // -10). Rounding to whole pixels can make two close angles land on the same point.
    const double a = degrees * std::numbers::pi / 180.0;
    return {static_cast<int>(std::lround((box.left + box.right) / 2.0 + reach * std::cos(a))),
            static_cast<int>(std::lround((box.top + box.bottom) / 2.0 - reach * std::sin(a)))};
}

// The sweep runs anticlockwise from the first angle to the second, so the second may be smaller:
// 200 to 45 passes through 360.
struct Sweep {
    const char* name;
    double from, to; // degrees
};

// Sweeps with ends in every quadrant, on the axes, full, half and tiny.
constexpr Sweep kSweeps[] = {
    {"q1", 10, 80},         {"q1 to q2", 30, 150}, {"q2 to q4", 100, 300},    {"q3 to q1", 200, 45},
    {"q4 to q3", 300, 250}, {"axes", 0, 90},       {"half turn", 90, 270},    {"wide", 225, -45},
    {"full", 37, 37},       {"tiny", 33.0, 33.4},  {"tiny wide", 33.4, 33.0}, {"dial", 225, 315},
};

struct Box {
    const char* name;
    Rect rect;
};

// Circles of radius 1..200 and ellipses, odd and even sizes, some past the edges.
const std::vector<Box>& boxes() {
    // Built on the first call and kept for the program's lifetime, so the returned reference stays
    // valid for the loops.
    static const std::vector<Box> list = [] {
        std::vector<Box> b;
        for (int r : {1, 2, 3, 5, 8, 13, 40, 63, 100, 200})
            b.push_back({"circle", {-r, -r, r, r}});
        // With an odd size the centre falls on a pixel's centre instead of a corner, which makes
        // the doubled centre odd.
        b.push_back({"odd circle", {-20, -20, 21, 21}});
        b.push_back({"wide ellipse", {-90, -17, 90, 18}});
        b.push_back({"tall ellipse", {-4, -70, 5, 70}});
        b.push_back({"off centre", {15, -60, 140, 30}});
        return b;
    }();
    return list;
}

// The areas shapes are produced within: everything, and cuts through the middle.
constexpr Rect kWithins[] = {kUnbounded, {-30, -200, 7, 11}, {3, 3, 400, 400}};

// Identifies the failing combination, since one test body runs through hundreds of them.
std::string caseName(const Box& box, const Sweep& sweep, int thickness, int withinIndex) {
    return std::string(box.name) + " " + std::to_string(box.rect.width()) + "x" +
           std::to_string(box.rect.height()) + ", " + sweep.name + ", thickness " +
           std::to_string(thickness) + ", within #" + std::to_string(withinIndex);
}

TEST(ArcSector, SectorOfAnOutlineMatchesThePixelOracle) {
    for (const Box& box : boxes())
        for (const Sweep& sweep : kSweeps)
            for (int thickness : {1, 2, 3, 7})
                for (int w = 0; w < 3; ++w) {
                    // Far enough out to lie beyond the shape. For radius 1 the reach is 7, and
                    // both ends of the tiny sweep, 33 and 33.4 degrees, round to (6, -4); start
                    // and end then coincide and the full circle is expected.
                    const double reach = box.rect.width() + box.rect.height() + 3;
                    const Point start = towards(box.rect, sweep.from, reach);
                    const Point end = towards(box.rect, sweep.to, reach);
                    const Rect within = kWithins[w];
                    const Region expected = oracleArc(box.rect, thickness, within, start, end);
                    // ASSERT stops at the first mismatch, which keeps one mistake from flooding
                    // the output with thousands of failures.
                    ASSERT_EQ(arcOutline(box.rect, thickness, doubledCentre(box.rect), start, end,
                                         within),
                              expected)
                        << caseName(box, sweep, thickness, w);
                    // Second route to the same pixels: the closed outline is made first and the
                    // sector is cut from it afterwards. Both routes must equal the same oracle.
                    ASSERT_EQ(sectorOf(ellipseOutline(box.rect, thickness, within),
                                       doubledCentre(box.rect), start, end),
                              expected)
                        << caseName(box, sweep, thickness, w);
                }
}

TEST(ArcSector, SectorOfAnAreaMatchesThePixelOracle) {
    for (const Box& box : boxes())
        for (const Sweep& sweep : kSweeps)
            for (int w = 0; w < 3; ++w) {
                // Derived from the width alone, so on the tall ellipse the points at steep angles
                // fall inside the shape. Only the direction of a ray may matter, not its length.
                const double reach = box.rect.width() / 2.0 + 1;
                const Point start = towards(box.rect, sweep.from, reach);
                const Point end = towards(box.rect, sweep.to, reach);
                const Rect within = kWithins[w];
                // The area is filled, so the 0 passed as thickness below is just a label.
                ASSERT_EQ(
                    sectorOf(ellipseArea(box.rect, within), doubledCentre(box.rect), start, end),
                    oraclePie(box.rect, within, start, end))
                    << caseName(box, sweep, 0, w);
            }
}

// A zone ring (a thick ring of a dial) cut into sectors, the rays given by points on the ring
// near the boundary, at the centre, and far off; and rings cut about another centre.
TEST(ArcSector, SectorOfARingMatchesThePixelOracle) {
    struct Ring {
        Rect outer, inner;
    };
    // A broad ring, a small one with a tiny hole, a ring one pixel thick and, with an empty inner
    // box, a solid disc.
    const Ring rings[] = {{{-54, -54, 54, 54}, {-40, -40, 40, 40}},
                          {{-8, -8, 9, 9}, {-1, -1, 2, 2}},
                          {{-120, -120, 120, 120}, {-119, -119, 119, 119}},
                          {{-30, -30, 30, 30}, {}}};
    SpanList stripeSpans;
    // Two rows out of three and four pixels out of seven are filled, for example rows -130 and
    // -129 with runs from -130 to -126 and from -123 to -119. The spans are pushed row by row and
    // left to right, the order a normalised list needs.
    for (int y = -130; y < 130; y += 3)
        for (int row = y; row < y + 2; ++row)
            for (int x = -130; x < 130; x += 7)
                stripeSpans.push_back({row, x, x + 4});
    const Region stripes = Region::fromNormalisedSpans(std::move(stripeSpans));
    for (const Ring& ring : rings)
        for (const Sweep& sweep : kSweeps)
            for (double reach : {0.0, 1.0, 47.0, 5000.0})
                for (const Point c2 : {doubledCentre(ring.outer), Point{7, -3}}) {
                    const Point start = towards(ring.outer, sweep.from, reach);
                    const Point end = towards(ring.outer, sweep.to, reach);
                    // Made without the rays, so that sectorOf does the entire cutting.
                    const Region area = ellipseRing(ring.outer, ring.inner);
                    const Region expected =
                        oracleRing(ring.outer, ring.inner, kUnbounded, c2, start, end);
                    ASSERT_EQ(sectorOf(area, c2, start, end), expected)
                        << ring.outer.width() << " " << sweep.name << " reach " << reach
                        << " centre " << c2.x << "," << c2.y;
                    // Rows with gaps between them, and rows of several runs.
                    ASSERT_EQ(sectorOf(area.intersect(stripes), c2, start, end),
                              expected.intersect(stripes))
                        << ring.outer.width() << " " << sweep.name << " reach " << reach
                        << " centre " << c2.x << "," << c2.y << " in stripes";
                }
}

// Surface::arc under a clip region and in a window viewport paints exactly the oracle's
// pixels in the pen colour and nothing else.
TEST(ArcSector, SurfaceArcPaintsTheOraclePixelsUnderClipsAndViewports) {
    constexpr Color kInk = 0x00336699;
    // The empty rectangle stands for a surface over the whole bitmap; the other is a window of 70
    // by 63 pixels inside it.
    const Rect viewports[] = {{}, {13, 7, 83, 70}};
    // Index 0 means that no clip is selected at all. The last region is a cross, so its row widths
    // change abruptly.
    const Region clips[] = {Region(), Region::ellipse({5, 0, 60, 50}),
                            Region::rect({0, 20, 90, 30}).unite(Region::rect({40, 0, 50, 90}))};
    // One box lies well inside, one runs past the left and bottom edges of the bitmap, and the 3
    // by 3 one has no hole left at pen width 4.
    const Rect arcBoxes[] = {{10, 10, 60, 60}, {-20, 5, 40, 95}, {30, 30, 33, 33}};
    for (const Rect& viewport : viewports)
        for (std::size_t clip = 0; clip < std::size(clips); ++clip)
            for (const Rect& box : arcBoxes)
                for (const Sweep& sweep : kSweeps)
                    for (int width : {1, 4}) {
                        // Both bitmaps start out white for every case, so a stray pixel cannot be
                        // hidden by an earlier drawing.
                        Bitmap drawn(90, 90, 0xffffffffu), expected(90, 90, 0xffffffffu);
                        const bool windowed = !viewport.empty();
                        const Point start = towards(box, sweep.from, 80);
                        const Point end = towards(box, sweep.to, 80);
                        // Viewport and clip are applied by the same code to both bitmaps, which
                        // leaves the painting step as the one difference between them.
                        const auto onSurface = [&](Bitmap& bitmap, auto&& paint) {
                            Surface s = windowed ? Surface(bitmap, viewport) : Surface(bitmap);
                            if (clip > 0) s.selectClipRegion(clips[clip]);
                            paint(s);
                        };
                        onSurface(drawn, [&](Surface& s) {
                            s.selectPen(createPen(PS_SOLID, width, kInk));
                            s.arc(box, start, end);
                        });
                        onSurface(expected, [&](Surface& s) {
                            // Shapes are given in the surface's own coordinates, so the limit
                            // starts at (0, 0) even when the viewport is at (13, 7).
                            const Rect local{0, 0, s.size().cx, s.size().cy};
                            s.fillRegion(oracleArc(box, width, local, start, end),
                                         createSolidBrush(kInk));
                        });
                        const std::size_t n = 90 * 90;
                        // The comparison covers the 8100 pixels of the bitmap, including those
                        // outside the viewport and the clip, where nothing may have been painted.
                        ASSERT_TRUE(std::equal(drawn.data(), drawn.data() + n, expected.data()))
                            << sweep.name << " width " << width << " clip " << clip << " box "
                            << box.left << "," << box.top << " viewport " << windowed;
                    }
}

} // namespace
} // namespace korvex::gfx
