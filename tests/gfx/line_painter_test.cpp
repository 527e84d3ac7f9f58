// The direct line painter against the region path it replaces for single segments: LineTo
// must give exactly the pixels of a two-point Polyline (which still builds the segment's
// region), for every pen, raster operation, background mode and clip; and a DenseTrace must
// give exactly the pixels of MoveTo/LineTo through the same points, whether it is given them one
// at a time or in slices.

#include "core/gfx/dense_trace.h"
#include "core/gfx/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace korvex::gfx {
namespace {

constexpr int kWidth = 97, kHeight = 71;

// A background where every pixel differs from its neighbours, so XOR and NOT show each toggle.
Bitmap patterned() {
    Bitmap b(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            b.setPixel(x, y, 0xff000000u | static_cast<Pixel>((x * 37 + y * 101) & 0xffffff));
    return b;
}

struct ClipCase {
    const char* name;
    std::function<void(Surface&)> apply;
};

const ClipCase kClips[] = {
    {"none", [](Surface&) {}},
    {"rect",
     [](Surface& s) {
         s.selectClipRegion(Region::rect({7, 5, 80, 60}));
     }},
    {"empty", [](Surface& s) { s.selectClipRegion(Region()); }},
    {"excluded",
     [](Surface& s) {
         s.selectClipRegion(Region::rect({3, 2, 90, 66}));
         s.excludeClipRect({30, 20, 60, 45});
     }},
    {"ellipse",
     [](Surface& s) {
         s.selectClipRegion(Region::ellipse({0, 0, 97, 71}));
     }},
};

struct PenCase {
    const char* name;
    Pen pen;
};

const PenCase kPens[] = {
    {"solid", {PS_SOLID, 1, 0x2040c0}},
    {"width0", {PS_SOLID, 0, 0x2040c0}},
    {"insideframe", {PS_INSIDEFRAME, 1, 0x102030}},
    {"dash", {PS_DASH, 1, 0x00c000}},
    {"dot", {PS_DOT, 1, 0xc00000}},
    {"dashdot", {PS_DASHDOT, 1, 0x808000}},
    {"dashdotdot", {PS_DASHDOTDOT, 1, 0x008080}},
    {"wide2", {PS_SOLID, 2, 0x0000c0}},
    {"wide3", {PS_SOLID, 3, 0xc000c0}},
    {"wide4", {PS_SOLID, 4, 0x00c0c0}},
    {"wide7", {PS_SOLID, 7, 0x406080}},
    {"wideDash", {PS_DASH, 3, 0x604020}},
    {"null", {PS_NULL, 1, 0}},
};

const int kRops[] = {R2_COPYPEN, R2_XORPEN, R2_NOT, R2_BLACK, R2_WHITE};

// Segment ends: mostly near the bitmap (every octant, lines that leave it), some far away, and
// the degenerate ones (zero length, horizontal, vertical).
std::vector<std::pair<Point, Point>> segments(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> nearX(-15, kWidth + 15), nearY(-15, kHeight + 15);
    std::uniform_int_distribution<int> far(-200000, 200000);
    std::vector<std::pair<Point, Point>> out;
    for (int i = 0; i < 60; ++i) {
        const Point a{nearX(rng), nearY(rng)};
        Point b{nearX(rng), nearY(rng)};
        switch (i % 6) {
        case 1:
            b.y = a.y;
            break;
        case 2:
            b.x = a.x;
            break;
        case 3:
            b = {far(rng), far(rng)};
            break;
        case 4:
            b = a;
            break;
        default:
            break;
        }
        out.push_back({a, b});
    }
    return out;
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
    return std::memcmp(a.data(), b.data(), sizeof(Pixel) * kWidth * kHeight) == 0;
}

// Draws with `draw` on a plain surface and on a window surface whose viewport hangs over the
// bitmap's corner.
void onBothSurfaces(Bitmap& bitmap, bool viewport, const std::function<void(Surface&)>& draw) {
    if (viewport) {
        Surface s(bitmap, Rect{-9, 6, 80, 90});
        draw(s);
    } else {
        Surface s(bitmap);
        draw(s);
    }
}

TEST(LinePainterTest, LineToPaintsTheSegmentRegionForEveryPenOpAndClip) {
    for (const ClipCase& clip : kClips)
        for (const PenCase& pen : kPens)
            for (int rop : kRops)
                for (int bkMode : {TRANSPARENT, OPAQUE})
                    for (bool viewport : {false, true}) {
                        SCOPED_TRACE(std::string(clip.name) + " " + pen.name + " rop " +
                                     std::to_string(rop) + " bk " + std::to_string(bkMode) +
                                     (viewport ? " viewport" : ""));
                        Bitmap fast = patterned(), plain = patterned();
                        const auto prepare = [&](Surface& s) {
                            clip.apply(s);
                            s.selectPen(pen.pen);
                            s.setROP2(rop);
                            s.setBkMode(bkMode);
                            s.setBkColor(0x5a3c1e);
                        };
                        const auto list = segments(17);
                        onBothSurfaces(fast, viewport, [&](Surface& s) {
                            prepare(s);
                            for (const auto& [a, b] : list) {
                                s.moveTo(a);
                                s.lineTo(b);
                                ASSERT_EQ(s.currentPosition(), b);
                            }
                        });
                        onBothSurfaces(plain, viewport, [&](Surface& s) {
                            prepare(s);
                            for (const auto& [a, b] : list) {
                                const Point ends[2] = {a, b};
                                s.polyline(ends);
                            }
                        });
                        ASSERT_TRUE(samePixels(fast, plain));
                    }
}

TEST(LinePainterTest, XorAndNotToggleOncePerSegment) {
    // Two segments over the same pixels cancel; one segment's pixels each toggle once.
    for (int rop : {R2_XORPEN, R2_NOT}) {
        const Bitmap before = patterned();
        Bitmap b = patterned();
        Surface s(b);
        s.setROP2(rop);
        s.selectPen({PS_SOLID, 1, 0xffffff});
        s.moveTo(3, 4);
        s.lineTo(90, 50);
        EXPECT_FALSE(samePixels(b, before));
        EXPECT_EQ(b.pixel(3, 4), before.pixel(3, 4) ^ 0x00ffffffu);
        s.moveTo(3, 4);
        s.lineTo(90, 50);
        EXPECT_TRUE(samePixels(b, before)) << "rop " << rop;
    }
}

// Random walks that revisit columns many times (a dense trace), plus the cases at the edges of
// the column rule: repeated points, single-point columns, the last column, points off the
// surface and far away. `drift` is the mean step along x (0.05: some 20 points a column).
std::vector<Point> denseWalk(unsigned seed, int points, int spread, double drift = 0.05) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> y(-10, kHeight + 10), step(-spread, spread), pick(0, 19);
    std::vector<Point> out;
    double x = -5;
    for (int i = 0; i < points; ++i) {
        x += (pick(rng) == 0) ? step(rng) : drift * (pick(rng) % 3);
        Point p{static_cast<int>(x), y(rng)};
        if (pick(rng) == 1 && !out.empty()) p = out.back();
        if (pick(rng) == 2) p = {p.x, 300000};
        out.push_back(p);
    }
    return out;
}

// Adds the walk to the trace in slices of 1 ... maxSlice points (maxSlice 0: one at a time).
void addInSlices(DenseTrace& trace, const std::vector<Point>& walk, unsigned seed, int maxSlice) {
    if (maxSlice == 0) {
        for (const Point& p : walk)
            trace.add(p);
        return;
    }
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> length(1, maxSlice);
    std::vector<int> xs, ys;
    for (std::size_t i = 0; i < walk.size();) {
        const std::size_t n = std::min(walk.size() - i, static_cast<std::size_t>(length(rng)));
        xs.clear();
        ys.clear();
        for (std::size_t k = i; k < i + n; ++k) {
            xs.push_back(walk[k].x);
            ys.push_back(walk[k].y);
        }
        trace.add(xs.data(), ys.data(), n);
        i += n;
    }
}

// The walk added in slices (addInSlices) against MoveTo and LineTo of each point.
void expectSlicesDrawTheLines(const std::vector<Point>& walk, const Pen& pen, int rop,
                              const ClipCase& clip, unsigned seed, int maxSlice,
                              const std::string& what) {
    Bitmap dense = patterned(), plain = patterned();
    Point endDense, endPlain;
    {
        Surface s(dense);
        clip.apply(s);
        s.selectPen(pen);
        s.setROP2(rop);
        DenseTrace trace(s);
        addInSlices(trace, walk, seed, maxSlice);
        trace.finish();
        endDense = s.currentPosition();
    }
    {
        Surface s(plain);
        clip.apply(s);
        s.selectPen(pen);
        s.setROP2(rop);
        s.moveTo(walk.front());
        for (std::size_t i = 1; i < walk.size(); ++i)
            s.lineTo(walk[i]);
        endPlain = s.currentPosition();
    }
    ASSERT_TRUE(samePixels(dense, plain)) << what << " slices up to " << maxSlice << " seed "
                                          << seed << " rop " << rop << " " << clip.name;
    ASSERT_EQ(endDense, endPlain);
}

TEST(LinePainterTest, DenseTraceInSlicesDrawsThePixelsOfItsLines) {
    // Slices that end inside columns, on repeated points and on the last point.
    for (const int maxSlice : {1, 3, 40, 1000})
        for (unsigned seed = 1; seed <= 12; ++seed)
            for (const PenCase& pen : kPens)
                for (int rop : kRops) {
                    const int points = 1 + static_cast<int>(seed * 71 % 900);
                    const std::vector<Point> walk = denseWalk(seed + 100, points, 1 + seed % 20);
                    expectSlicesDrawTheLines(walk, pen.pen, rop, kClips[seed % std::size(kClips)],
                                             seed, maxSlice, pen.name);
                }
}

TEST(LinePainterTest, DenseTraceOfLongColumnsInSlicesDrawsThePixelsOfItsLines) {
    // Columns of about a hundred points, whose runs end anywhere within the column scans'
    // vectors, with the pens and raster operations that draw a column as one run.
    const PenCase pens[] = {kPens[0], kPens[1], kPens[7], kPens[9]};
    for (const int maxSlice : {40, 512, 1000})
        for (unsigned seed = 1; seed <= 8; ++seed)
            for (const PenCase& pen : pens)
                for (int rop : {R2_COPYPEN, R2_BLACK}) {
                    const std::vector<Point> walk = denseWalk(seed + 300, 3000, 1 + seed % 5, 0.01);
                    expectSlicesDrawTheLines(walk, pen.pen, rop, kClips[seed % std::size(kClips)],
                                             seed, maxSlice, pen.name);
                }
}

TEST(LinePainterTest, DenseTraceDrawsThePixelsOfItsLines) {
    for (unsigned seed = 1; seed <= 24; ++seed)
        for (const PenCase& pen : kPens)
            for (int rop : kRops) {
                const ClipCase& clip = kClips[seed % std::size(kClips)];
                const int points = 1 + static_cast<int>(seed * 37 % 900);
                const std::vector<Point> walk = denseWalk(seed, points, 1 + seed % 20);
                Bitmap dense = patterned(), plain = patterned();
                Point endDense, endPlain;
                {
                    Surface s(dense);
                    clip.apply(s);
                    s.selectPen(pen.pen);
                    s.setROP2(rop);
                    DenseTrace trace(s);
                    for (const Point& p : walk)
                        trace.add(p);
                    trace.finish();
                    endDense = s.currentPosition();
                }
                {
                    Surface s(plain);
                    clip.apply(s);
                    s.selectPen(pen.pen);
                    s.setROP2(rop);
                    s.moveTo(walk.front());
                    for (std::size_t i = 1; i < walk.size(); ++i)
                        s.lineTo(walk[i]);
                    endPlain = s.currentPosition();
                }
                ASSERT_TRUE(samePixels(dense, plain))
                    << "seed " << seed << " " << pen.name << " rop " << rop << " " << clip.name;
                ASSERT_EQ(endDense, endPlain);
            }
}

TEST(LinePainterTest, DenseTraceOfOneColumnAndOfOnePoint) {
    // A column walked up and down, ending inside and at either end of its run.
    const std::vector<std::vector<Point>> walks = {
        {{10, 10}, {10, 40}, {10, 20}},
        {{10, 10}, {10, 40}, {10, 5}},
        {{10, 30}, {10, 40}, {10, 30}},
        {{10, 30}, {10, 30}},
        {{10, 30}},
        {{4, 30}, {10, 30}, {10, 50}, {10, 20}, {11, 21}},
        {{4, 30}, {10, 12}, {10, 12}, {10, 60}},
    };
    for (const int maxSlice : {0, 1, 2, 8})
        for (const PenCase& pen : kPens)
            for (const auto& walk : walks) {
                Bitmap dense = patterned(), plain = patterned();
                {
                    Surface s(dense);
                    s.selectPen(pen.pen);
                    DenseTrace trace(s);
                    addInSlices(trace, walk, 5, maxSlice);
                }
                {
                    Surface s(plain);
                    s.selectPen(pen.pen);
                    s.moveTo(walk.front());
                    for (std::size_t i = 1; i < walk.size(); ++i)
                        s.lineTo(walk[i]);
                }
                EXPECT_TRUE(samePixels(dense, plain))
                    << pen.name << ": " << walk.size() << " points from y " << walk[0].y
                    << ", slices up to " << maxSlice;
            }
}

} // namespace
} // namespace korvex::gfx
