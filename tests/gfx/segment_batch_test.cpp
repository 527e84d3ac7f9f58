// Lines drawn in batches against the same lines drawn one by one: drawSegments must paint what
// MoveTo/LineTo of each segment paints, and a DenseTrace whose columns stand side by side
// (where the line from one column to the next joins the two columns' runs) what MoveTo/LineTo
// through its points paints: every small walk over neighbouring columns, every way it can end,
// on the bitmap's edge and under clips that cut it.

#include "core/gfx/dense_trace.h"
#include "core/gfx/surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace korvex::gfx {
namespace {

constexpr int kWidth = 29, kHeight = 23;

Bitmap patterned() {
    Bitmap b(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            b.setPixel(x, y, 0xff000000u | static_cast<Pixel>((x * 41 + y * 113) & 0xffffff));
    return b;
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
    return std::memcmp(a.data(), b.data(), sizeof(Pixel) * kWidth * kHeight) == 0;
}

struct ClipCase {
    const char* name;
    std::function<void(Surface&)> apply;
};

const ClipCase kClips[] = {
    {"none", [](Surface&) {}},
    {"rect",
     [](Surface& s) {
         s.selectClipRegion(Region::rect({4, 3, 20, 17}));
     }},
    {"excluded",
     [](Surface& s) {
         s.excludeClipRect({8, 6, 14, 30});
     }},
    {"ellipse",
     [](Surface& s) {
         s.selectClipRegion(Region::ellipse({-4, -2, 25, 26}));
     }},
};

TEST(SegmentBatchTest, DrawSegmentsIsMoveToLineToOfEach) {
    const Pen pens[] = {{PS_SOLID, 1, 0x2040c0},
                        {PS_DASHDOT, 1, 0x00c000},
                        {PS_SOLID, 3, 0xc000c0},
                        {PS_NULL, 1, 0}};
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> x(-6, kWidth + 6), y(-6, kHeight + 6);
    std::vector<LineSegment> segments{{{2, 5}, {2, 5}},
                                      {{0, 9}, {kWidth, 9}},
                                      {{11, kHeight}, {11, -3}},
                                      {{5, 5}, {-300000, 90000}}};
    for (int i = 0; i < 40; ++i)
        segments.push_back({{x(rng), y(rng)}, {x(rng), y(rng)}});
    for (const ClipCase& clip : kClips)
        for (const Pen& pen : pens)
            for (const int rop : {R2_COPYPEN, R2_XORPEN, R2_NOT})
                for (const bool viewport : {false, true}) {
                    SCOPED_TRACE(std::string(clip.name) + " style " + std::to_string(pen.style) +
                                 " width " + std::to_string(pen.width) + " rop " +
                                 std::to_string(rop) + (viewport ? " viewport" : ""));
                    Bitmap batched = patterned(), single = patterned();
                    const auto draw = [&](Bitmap& bitmap, const std::function<void(Surface&)>& f) {
                        Surface plain(bitmap);
                        Surface window(bitmap, Rect{-5, 3, 22, 40});
                        Surface& s = viewport ? window : plain;
                        clip.apply(s);
                        s.selectPen(pen);
                        s.setROP2(rop);
                        s.setBkMode(OPAQUE);
                        f(s);
                        return s.currentPosition();
                    };
                    const Point batchedEnd =
                        draw(batched, [&](Surface& s) { ASSERT_TRUE(s.drawSegments(segments)); });
                    const Point singleEnd = draw(single, [&](Surface& s) {
                        for (const LineSegment& l : segments) {
                            s.moveTo(l.from);
                            s.lineTo(l.to);
                        }
                    });
                    ASSERT_TRUE(samePixels(batched, single));
                    EXPECT_EQ(batchedEnd, singleEnd);
                }
}

// Every walk of four points where each point stands in the same column as the one before or
// in a column beside it, its rows taken from `rows`.
std::vector<std::vector<Point>> neighbourWalks(int startX, const std::vector<int>& rows) {
    std::vector<std::vector<Point>> walks;
    std::vector<Point> walk;
    const std::function<void(int)> extend = [&](int x) {
        if (walk.size() == 4) {
            walks.push_back(walk);
            return;
        }
        for (const int dx : {0, 1, -1})
            for (const int y : rows) {
                walk.push_back({x + dx, y});
                extend(x + dx);
                walk.pop_back();
            }
    };
    for (const int y : rows) {
        walk = {{startX, y}};
        extend(startX);
    }
    return walks;
}

void expectSameAsLines(const std::vector<Point>& walk, const ClipCase& clip, const Pen& pen) {
    Bitmap dense = patterned(), plain = patterned();
    Point denseEnd, plainEnd;
    {
        Surface s(dense);
        clip.apply(s);
        s.selectPen(pen);
        DenseTrace trace(s);
        for (const Point& p : walk)
            trace.add(p);
        trace.finish();
        denseEnd = s.currentPosition();
    }
    {
        Surface s(plain);
        clip.apply(s);
        s.selectPen(pen);
        s.moveTo(walk.front());
        for (std::size_t i = 1; i < walk.size(); ++i)
            s.lineTo(walk[i]);
        plainEnd = s.currentPosition();
    }
    std::string points;
    for (const Point& p : walk)
        points += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    ASSERT_TRUE(samePixels(dense, plain)) << clip.name << ":" << points;
    ASSERT_EQ(denseEnd, plainEnd);
}

TEST(SegmentBatchTest, DenseTraceOverNeighbouringColumns) {
    // Rows a step apart and far apart, on the bitmap's edge and off it; walks in the middle
    // under every clip, and from the left and the right edge.
    const std::vector<int> rows{-3, 0, 1, 5, kHeight};
    const Pen pen{PS_SOLID, 1, 0x2040c0};
    for (const auto& walk : neighbourWalks(12, rows))
        for (const ClipCase& clip : kClips)
            expectSameAsLines(walk, clip, pen);
    for (const int edge : {0, kWidth - 1})
        for (const auto& walk : neighbourWalks(edge, rows))
            expectSameAsLines(walk, kClips[0], pen);
}

TEST(SegmentBatchTest, DenseTraceOfLongWalksOverNeighbouringColumns) {
    // Walks that move a column at a time, in both directions, in slices of points.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> row(-4, kHeight + 4), move(0, 5);
    for (int n = 0; n < 200; ++n) {
        std::vector<Point> walk{{kWidth / 2, row(rng)}};
        for (int i = 0; i < 60; ++i) {
            const int m = move(rng);
            const int dx = m == 0 ? -1 : m == 1 ? 1 : 0;
            walk.push_back({walk.back().x + dx, m == 5 ? walk.back().y : row(rng)});
        }
        expectSameAsLines(walk, kClips[n % std::size(kClips)], {PS_SOLID, 1, 0x2040c0});
        expectSameAsLines(walk, kClips[n % std::size(kClips)], {PS_SOLID, 0, 0x2040c0});
    }
}

} // namespace
} // namespace korvex::gfx
