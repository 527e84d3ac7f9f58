// OutsideBand against the clip it stands for: drawing through it must give exactly the pixels
// of the same drawing after ExcludeClipRect(band), for every band (inside, across the edges,
// off the surface, empty), pen, raster operation and prior clip, and leave the same current
// position.

#include "charts/outside_band.h"
#include "core/gfx/surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace korvex::charts {
namespace {

using namespace gfx;

constexpr int kWidth = 61, kHeight = 47;

Bitmap patterned() {
    Bitmap b(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            b.setPixel(x, y, 0xff000000u | static_cast<Pixel>((x * 53 + y * 97) & 0xffffff));
    return b;
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
    return std::memcmp(a.data(), b.data(), sizeof(Pixel) * kWidth * kHeight) == 0;
}

struct BandCase {
    const char* name;
    Rect band;
};

const BandCase kBands[] = {
    {"inside", {12, 9, 44, 35}},
    {"full height", {20, -5, 30, kHeight + 5}},
    {"full width", {-3, 15, kWidth + 9, 22}},
    {"over a corner", {40, -10, kWidth + 10, 12}},
    {"one pixel", {30, 20, 31, 21}},
    {"off the surface", {kWidth + 2, 3, kWidth + 20, 30}},
    {"empty", {25, 25, 25, 40}},
    {"inverted", {40, 30, 10, 5}},
};

struct PenCase {
    const char* name;
    Pen pen;
};

const PenCase kPens[] = {
    {"solid", {PS_SOLID, 1, 0x2040c0}}, {"width0", {PS_SOLID, 0, 0x2040c0}},
    {"dot", {PS_DOT, 1, 0xc00000}},     {"wide2", {PS_SOLID, 2, 0x0000c0}},
    {"wide5", {PS_SOLID, 5, 0xc000c0}}, {"null", {PS_NULL, 1, 0}},
};

// The surface states the band is drawn over: no clip (the band is cut by hand), a clip of its
// own, and a window's viewport hanging over the bitmap's corner.
struct SurfaceCase {
    const char* name;
    bool viewport;
    std::function<void(Surface&)> prepare;
};

const SurfaceCase kSurfaces[] = {
    {"no clip", false, [](Surface&) {}},
    {"clip", false,
     [](Surface& s) {
         s.selectClipRegion(Region::ellipse({-10, 0, 70, 50}));
     }},
    {"viewport", true, [](Surface&) {}},
};

// Rectangles and lines of every kind: across the band and beside it, reversed, zero-sized,
// sloped, far off the surface.
std::vector<Rect> rects(std::mt19937& rng) {
    std::uniform_int_distribution<int> x(-8, kWidth + 8), y(-8, kHeight + 8);
    std::vector<Rect> out{{0, 0, kWidth, kHeight}, {50, 40, 5, 3}, {10, 10, 10, 30}};
    for (int i = 0; i < 12; ++i)
        out.push_back({x(rng), y(rng), x(rng), y(rng)});
    return out;
}

std::vector<LineSegment> lines(std::mt19937& rng) {
    std::uniform_int_distribution<int> x(-8, kWidth + 8), y(-8, kHeight + 8);
    std::vector<LineSegment> out{
        {{0, 20}, {kWidth, 20}},   {{kWidth, 21}, {0, 21}}, {{25, 0}, {25, kHeight}},
        {{26, kHeight}, {26, -1}}, {{7, 7}, {7, 7}},        {{3, 30}, {-200000, 30}},
    };
    for (int i = 0; i < 16; ++i) {
        const Point a{x(rng), y(rng)};
        Point b{x(rng), y(rng)};
        if (i % 3 == 0) b.y = a.y;
        if (i % 3 == 1) b.x = a.x;
        out.push_back({a, b});
    }
    return out;
}

void onSurface(Bitmap& bitmap, bool viewport, const std::function<void(Surface&)>& draw) {
    if (viewport) {
        Surface s(bitmap, Rect{-6, 4, 50, 60});
        draw(s);
    } else {
        Surface s(bitmap);
        draw(s);
    }
}

TEST(OutsideBandTest, DrawsWhatTheExcludedClipLetsThrough) {
    std::mt19937 rng(7);
    for (const SurfaceCase& surface : kSurfaces)
        for (const BandCase& band : kBands)
            for (const PenCase& pen : kPens)
                for (const int rop : {R2_COPYPEN, R2_XORPEN}) {
                    SCOPED_TRACE(std::string(surface.name) + ", band " + band.name + ", pen " +
                                 pen.name + ", rop " + std::to_string(rop));
                    const std::vector<Rect> fills = rects(rng);
                    const std::vector<LineSegment> segments = lines(rng);
                    Bitmap cut = patterned(), clipped = patterned();
                    Point cutEnd, clippedEnd;
                    const auto setUp = [&](Surface& s) {
                        surface.prepare(s);
                        s.selectPen(pen.pen);
                        s.setROP2(rop);
                    };
                    onSurface(cut, surface.viewport, [&](Surface& s) {
                        setUp(s);
                        OutsideBand outside(s, band.band);
                        for (const Rect& r : fills)
                            outside.fillRect(r, createSolidBrush(0x30a050));
                        for (const LineSegment& l : segments)
                            outside.line(l.from, l.to);
                        outside.lines(segments);
                        cutEnd = s.currentPosition();
                    });
                    onSurface(clipped, surface.viewport, [&](Surface& s) {
                        setUp(s);
                        s.excludeClipRect(band.band);
                        for (const Rect& r : fills)
                            s.fillRect(r, createSolidBrush(0x30a050));
                        for (int pass = 0; pass < 2; ++pass)
                            for (const LineSegment& l : segments) {
                                s.moveTo(l.from);
                                s.lineTo(l.to);
                            }
                        clippedEnd = s.currentPosition();
                    });
                    ASSERT_TRUE(samePixels(cut, clipped));
                    EXPECT_EQ(cutEnd, clippedEnd);
                }
}

TEST(OutsideBandTest, LeavesASurfaceWithoutClipUnclipped) {
    // Cut by hand, the band never becomes the surface's clip (what the next drawing step of an
    // axis relies on when it selects a clip of its own); a wide line needs the clip after all.
    Bitmap bitmap = patterned();
    Surface s(bitmap);
    OutsideBand outside(s, {10, 10, 30, 30});
    outside.fillRect({0, 0, 40, 40}, createSolidBrush(0x102030));
    outside.line({0, 20}, {40, 20});
    EXPECT_FALSE(s.clipRegion().has_value());
    EXPECT_EQ(s.getPixel(20, 20), fromPixel(patterned().pixel(20, 20)));
    EXPECT_EQ(s.getPixel(5, 20), 0u);
    s.selectPen({PS_SOLID, 3, 0x405060});
    outside.line({0, 25}, {40, 25});
    ASSERT_TRUE(s.clipRegion().has_value());
    EXPECT_FALSE(s.clipRegion()->contains(20, 20));
    EXPECT_EQ(s.getPixel(5, 25), 0x405060u);
    EXPECT_EQ(s.getPixel(20, 25), fromPixel(patterned().pixel(20, 25)));
}

} // namespace
} // namespace korvex::charts
