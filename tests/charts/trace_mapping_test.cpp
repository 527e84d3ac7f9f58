// A trace's values mapped a slice at a time must land on exactly the pixels of mapping each
// value on its own, on every kind of axis and at the edges of the clamp; and a stroke of values
// (whose dense columns are reduced to a few points) must draw the pixels of its points added one
// by one.

#include "charts/plot.h"
#include "charts/trace_mapping.h"
#include "core/automation/ref.h"
#include "core/gfx/bitmap.h"
#include "core/gfx/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace korvex::charts {
namespace {

struct AxisCase {
    const char* name;
    float min, max;
    bool inverted, log;
    bool vertical;
};

const AxisCase kAxes[] = {
    {"linear", -10.0f, 10.0f, false, false, true},
    {"linear inverted", -10.0f, 10.0f, true, false, true},
    {"horizontal", 0.0f, 999.0f, false, false, false},
    {"horizontal inverted", 0.0f, 999.0f, true, false, false},
    {"narrow", 1.0f, 1.0001f, false, false, true},
    {"huge", -3e38f, 3e38f, false, false, true},
    {"log", 0.01f, 1000.0f, false, true, true},
};

std::vector<float> values(const AxisCase& axis) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v = {axis.min,
                            axis.max,
                            std::nextafter(axis.min, -inf),
                            std::nextafter(axis.min, inf),
                            std::nextafter(axis.max, -inf),
                            std::nextafter(axis.max, inf),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            inf,
                            -inf,
                            0.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest()};
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> within(axis.min, axis.max);
    while (v.size() < 1037)
        v.push_back(within(rng));
    return v;
}

// The axis's range (the maximum first, so that a minimum above the default maximum is taken),
// kind and direction.
void setUpScale(objects::CLinearScale& scale, const AxisCase& axis) {
    scale.setMaxValue(axis.max);
    scale.setMinValue(axis.min);
    scale.setMaxValue(axis.max);
    scale.setLog(axis.log);
    scale.setInverted(axis.inverted);
}

TEST(TraceMappingTest, SlicesMapToThePixelsOfSingleValues) {
    for (const AxisCase& axis : kAxes)
        for (const gfx::Rect rect :
             {gfx::Rect{2, 3, 213, 181}, gfx::Rect{0, 0, 1, 1}, gfx::Rect{-40, -7, 4000, 3000}}) {
            objects::CLinearScale scale;
            setUpScale(scale, axis);
            ASSERT_EQ(scale.minValue(), axis.min) << axis.name;
            ASSERT_EQ(scale.maxValue(), axis.max) << axis.name;
            const TraceMapping map = axis.vertical ? TraceMapping::vertical(scale, rect)
                                                   : TraceMapping::horizontal(scale, rect);
            const std::vector<float> v = values(axis);
            std::vector<int> pixels(v.size());
            map.map(v, pixels.data());
            for (std::size_t i = 0; i < v.size(); ++i)
                ASSERT_EQ(pixels[i], map.map(v[i]))
                    << axis.name << " rect width " << rect.width() << " value " << v[i];
        }
}

// A trace of `points` values from column `start` drifting `drift` columns a point (now and then
// jumping back or ahead), with stretches of one repeated value, values out of range, NaNs and
// infinities.
struct ValueTrace {
    std::vector<int> columns;
    std::vector<float> values;
};

ValueTrace valueTrace(unsigned seed, const AxisCase& axis, int points, double drift,
                      double start = -3) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_real_distribution<float> within(axis.min, axis.max);
    const std::vector<float> edges = values(axis);
    ValueTrace t;
    double x = start;
    float value = within(rng);
    for (int i = 0; i < points; ++i) {
        const int p = pick(rng);
        x += p == 0 ? pick(rng) % 7 - 3 : drift;
        if (p < 60)
            value = within(rng);
        else if (p < 65)
            value = edges[static_cast<std::size_t>(pick(rng)) % 15]; // the clamp's edges
        // else the value repeats
        t.columns.push_back(static_cast<int>(std::floor(x)));
        t.values.push_back(value);
    }
    return t;
}

// Draws `t` through a stroke of values in slices (lengths from `slices`, none: one slice) and
// point by point; expects the same pixels and the same end.
void expectStrokedAsPointwise(const ValueTrace& t, const TraceMapping& rows, int edge,
                              std::int16_t width, std::int16_t style, int rop, unsigned seed,
                              std::size_t longestSlice, const std::string& what) {
    automation::Ref<CPlot> plot = automation::makeRef<CPlot>();
    plot->setLineWidth(width);
    plot->setStyle(style);
    plot->setColor(0x2040c0);
    constexpr gfx::Pixel kPaper = 0xfff0f0f0u;
    gfx::Bitmap stroked(240, 200, kPaper), pointwise(240, 200, kPaper);
    gfx::Point strokedEnd, pointwiseEnd;
    {
        gfx::Surface s(stroked);
        s.setROP2(rop);
        {
            TraceStroke stroke(s, *plot, edge);
            std::mt19937 rng(seed);
            std::uniform_int_distribution<std::size_t> length(1, longestSlice);
            for (std::size_t i = 0; i < t.values.size();) {
                const std::size_t n = std::min(t.values.size() - i, length(rng));
                stroke.add(t.columns.data() + i, std::span<const float>(t.values).subspan(i, n),
                           rows);
                i += n;
            }
        }
        strokedEnd = s.currentPosition();
    }
    {
        gfx::Surface s(pointwise);
        s.setROP2(rop);
        {
            TraceStroke stroke(s, *plot, edge);
            for (std::size_t i = 0; i < t.values.size(); ++i)
                stroke.add(gfx::Point{t.columns[i], rows.map(t.values[i])});
        }
        pointwiseEnd = s.currentPosition();
    }
    ASSERT_GT(std::count_if(pointwise.data(), pointwise.data() + 240 * 200,
                            [](gfx::Pixel p) { return p != kPaper; }),
              0)
        << what;
    ASSERT_TRUE(std::equal(stroked.data(), stroked.data() + 240 * 200, pointwise.data())) << what;
    EXPECT_EQ(strokedEnd, pointwiseEnd) << what;
}

TEST(TraceMappingTest, StrokedValuesDrawThePixelsOfTheirPointsOneByOne) {
    struct StrokeCase {
        const char* name;
        std::int16_t width, style;
        int rop;
    };
    const StrokeCase strokes[] = {{"one pixel", 1, CPlot::kStyleConnected, gfx::R2_COPYPEN},
                                  {"width 0", 0, CPlot::kStyleConnected, gfx::R2_COPYPEN},
                                  {"width 3", 3, CPlot::kStyleConnected, gfx::R2_COPYPEN},
                                  {"xor", 1, CPlot::kStyleConnected, gfx::R2_XORPEN},
                                  {"to minimum", 1, CPlot::kStyleLineToMinimum, gfx::R2_COPYPEN}};
    const gfx::Rect rect{4, 6, 236, 194};
    for (const AxisCase& axis : kAxes) {
        if (!axis.vertical) continue;
        objects::CLinearScale scale;
        setUpScale(scale, axis);
        const TraceMapping rows = TraceMapping::vertical(scale, rect);
        const int edge = axis.inverted ? rect.top : rect.bottom;
        for (const StrokeCase& c : strokes)
            for (unsigned seed = 1; seed <= 4; ++seed) {
                // Columns of some hundred points (reduced) and of two (mapped point by point).
                const ValueTrace t = valueTrace(seed, axis, 6000, seed % 2 ? 0.01 : 0.5);
                expectStrokedAsPointwise(t, rows, edge, c.width, c.style, c.rop, seed, 700,
                                         std::string(axis.name) + ", " + c.name + ", seed " +
                                             std::to_string(seed));
            }
    }
}

TEST(TraceMappingTest, StrokedValuesEndingInsideADenseColumn) {
    // The last column of a line is drawn from the state its points leave (the rows but the
    // newest, the newest and the one before it): many short traces in one to three columns,
    // each stroked as one slice, ending on every kind of point.
    const AxisCase& axis = kAxes[0];
    objects::CLinearScale scale;
    setUpScale(scale, axis);
    const gfx::Rect rect{4, 6, 236, 194};
    const TraceMapping rows = TraceMapping::vertical(scale, rect);
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const int points = 64 + static_cast<int>(seed * 37 % 200);
        const ValueTrace t = valueTrace(seed, axis, points, 0.008, 100);
        for (const std::int16_t width : {1, 3})
            expectStrokedAsPointwise(t, rows, rect.bottom, width, CPlot::kStyleConnected,
                                     gfx::R2_COPYPEN, seed, t.values.size(),
                                     "seed " + std::to_string(seed) + ", width " +
                                         std::to_string(width));
    }
}

TEST(TraceMappingTest, PixelRangeIsTheRangeOfThePixels) {
    for (const AxisCase& axis : kAxes) {
        objects::CLinearScale scale;
        setUpScale(scale, axis);
        const TraceMapping map = axis.vertical ? TraceMapping::vertical(scale, {2, 3, 213, 181})
                                               : TraceMapping::horizontal(scale, {2, 3, 213, 181});
        const std::vector<float> v = values(axis);
        for (const std::size_t n : {std::size_t{1}, std::size_t{7}, std::size_t{17}, v.size()})
            for (std::size_t from = 0; from + n <= v.size();
                 from += std::max<std::size_t>(1, n / 2)) {
                const std::span<const float> slice = std::span<const float>(v).subspan(from, n);
                int least = 0, greatest = 0;
                map.pixelRange(slice, least, greatest);
                int expectedLeast = map.map(slice[0]), expectedGreatest = expectedLeast;
                for (const float value : slice) {
                    expectedLeast = std::min(expectedLeast, map.map(value));
                    expectedGreatest = std::max(expectedGreatest, map.map(value));
                }
                ASSERT_EQ(least, expectedLeast) << axis.name << " from " << from << " n " << n;
                ASSERT_EQ(greatest, expectedGreatest)
                    << axis.name << " from " << from << " n " << n;
                if (n == v.size()) break;
            }
    }
}

} // namespace
} // namespace korvex::charts
