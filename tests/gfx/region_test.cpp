/*
 * Checks regions as sets of pixels: each test builds one or more from rectangles, ellipses,
 * polygons or raw spans, combines or moves them, and then looks at membership, area, bounding box,
 * kind or the spans themselves. Coordinates are half-open, so a span or rectangle holds its left
 * and top edge but not its right and bottom one. Expected areas are mostly small enough to work
 * out by hand.
 */
#include "core/gfx/region.h"

#include <gtest/gtest.h>

namespace korvex::gfx {
namespace {

// The box is 4 columns by 2 rows, hence 8 pixels, and its last pixel is (5, 4).
TEST(Region, RectangleIsExclusiveOnRightAndBottom) {
    const Region r = Region::rect({2, 3, 6, 5});
    EXPECT_TRUE(r.contains(2, 3));
    EXPECT_TRUE(r.contains(5, 4));
    EXPECT_FALSE(r.contains(6, 4));
    EXPECT_FALSE(r.contains(5, 5));
    EXPECT_EQ(r.boundingBox(), (Rect{2, 3, 6, 5}));
    EXPECT_EQ(r.area(), 8);
    EXPECT_EQ(r.kind(), SIMPLEREGION);
}

// Two squares of 100 pixels share the 25 pixels from (5, 5) to (9, 9). That gives 175 for the
// union, 75 for the difference and 150 for the exclusive or, while RGN_COPY takes the first
// operand alone.
TEST(Region, CombineModes) {
    const Region a = Region::rect({0, 0, 10, 10});
    const Region b = Region::rect({5, 5, 15, 15});
    struct Case {
        int mode;
        long long area;
        Point inside;
        Point outside;
    };
    const Case cases[] = {
        {RGN_AND, 25, {7, 7}, {2, 2}},     {RGN_OR, 175, {12, 12}, {12, 2}},
        {RGN_DIFF, 75, {2, 2}, {7, 7}},    {RGN_XOR, 150, {12, 12}, {7, 7}},
        {RGN_COPY, 100, {7, 7}, {12, 12}},
    };
    for (const Case& c : cases) {
        Region out;
        const RegionKind kind = out.combine(a, b, c.mode);
        EXPECT_EQ(out.area(), c.area) << "mode " << c.mode;
        EXPECT_TRUE(out.contains(c.inside)) << "mode " << c.mode;
        EXPECT_FALSE(out.contains(c.outside)) << "mode " << c.mode;
        // The overlap and the copy are single rectangles; the other three results have notches or
        // holes.
        EXPECT_EQ(kind, c.mode == RGN_AND || c.mode == RGN_COPY ? SIMPLEREGION : COMPLEXREGION);
    }
    // An unknown mode reports an error and must leave the target's earlier contents alone.
    Region untouched = a;
    EXPECT_EQ(untouched.combine(a, b, 99), REGION_ERROR);
    EXPECT_EQ(untouched, a);
}

TEST(Region, DisjointAndEmptyResults) {
    const Region a = Region::rect({0, 0, 4, 4});
    const Region far = Region::rect({10, 10, 12, 12});
    EXPECT_TRUE(a.intersect(far).empty());
    EXPECT_EQ(a.intersect(far).kind(), NULLREGION);
    EXPECT_EQ(a.subtract(a).boundingBox(), Rect{});
    // Touching rectangles merge into one span per row.
    const Region joined = a.unite(Region::rect({4, 0, 8, 4}));
    // Spans are kept row by row even for a plain rectangle, so 8 by 4 pixels gives four spans.
    EXPECT_EQ(joined.kind(), SIMPLEREGION);
    EXPECT_EQ(joined.spans().size(), 4u);
}

TEST(Region, OffsetMovesEveryPixel) {
    const Region e = Region::ellipse({0, 0, 20, 10});
    const Region moved = e.offset(5, -3);
    EXPECT_EQ(moved.area(), e.area());
    EXPECT_EQ(moved.boundingBox(), e.boundingBox().offset(5, -3));
    // Pixel (10, 5) moves by (5, -3) to (15, 2), so both must give the same answer.
    EXPECT_EQ(moved.contains(15, 2), e.contains(10, 5));
}

TEST(Region, EllipseIsSymmetricAndInsideItsBox) {
    const Region e = Region::ellipse({0, 0, 32, 32});
    EXPECT_EQ(e.boundingBox(), (Rect{0, 0, 32, 32}));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // With 32 columns numbered from 0, the mirror image of x is 31 - x, and rows work the
            // same way.
            ASSERT_EQ(e.contains(x, y), e.contains(31 - x, y)) << x << "," << y;
            ASSERT_EQ(e.contains(x, y), e.contains(x, 31 - y)) << x << "," << y;
        }
    EXPECT_FALSE(e.contains(0, 0));
    EXPECT_TRUE(e.contains(16, 16));
    // Close to pi r^2.
    EXPECT_NEAR(static_cast<double>(e.area()), 3.14159 * 16 * 16, 20.0);
}

TEST(Region, PolygonFillModes) {
    // A pentagram: its centre has winding number 2, so only WINDING fills it.
    const Point star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
    const Region alternate = Region::polygon(star, ALTERNATE);
    const Region winding = Region::polygon(star, WINDING);
    EXPECT_FALSE(alternate.contains(50, 50));
    EXPECT_TRUE(winding.contains(50, 50));
    EXPECT_TRUE(alternate.contains(50, 10)); // a point of the star
    EXPECT_TRUE(winding.contains(50, 10));
    EXPECT_GT(winding.area(), alternate.area());
}

TEST(Region, PolygonSquareCoversItsPixelsOnly) {
    const Point square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Region r = Region::polygon(square, ALTERNATE);
    EXPECT_EQ(r.boundingBox(), (Rect{0, 0, 10, 10}));
    EXPECT_EQ(r.area(), 100);
    const Point line[] = {{0, 0}, {10, 10}};
    // Two points enclose no area, so no pixel is filled.
    EXPECT_TRUE(Region::polygon(line).empty());
}

TEST(Region, FromSpansNormalises) {
    // Spans read as row, start, end. Row 0 is sorted to the front, 2 to 6 and 5 to 8 on row 1
    // overlap and merge into 2 to 8, and the empty span at 10 is dropped.
    const Region r = Region::fromSpans({{1, 5, 8}, {0, 0, 3}, {1, 2, 6}, {1, 10, 10}});
    const SpanList expected{{0, 0, 3}, {1, 2, 8}};
    EXPECT_EQ(r.spans(), expected);
}

} // namespace
} // namespace korvex::gfx
