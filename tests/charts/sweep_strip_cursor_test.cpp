// The measurement rules of the sweeping and the scrolling chart, on plots filled by hand.
#include "charts/graph.h"
#include "charts/strip_cursor.h"
#include "charts/sweep_cursor.h"

#include <numeric>

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using namespace charts;
using automation::makeRef;
using automation::Ref;

// A plot rectangle 200 pixels wide; the chart's X axis from 0 to `range`.
class SampledCursorTest : public ::testing::Test {
protected:
    static constexpr gfx::Rect kPlot{10, 20, 210, 120};

    void setRange(float min, float max) {
        chart->xAxis()->scale().setMinValue(min);
        chart->xAxis()->scale().setMaxValue(max);
    }
    // Plot `index` visible, with `n` values index * 1000 + position in the chosen buffer.
    void fill(int index, std::size_t n, bool snapshot = false) {
        std::vector<float> values(n);
        std::iota(values.begin(), values.end(), static_cast<float>(index * 1000));
        CPlot& p = *chart->plot(index);
        if (snapshot)
            p.replaceBuffers(static_cast<std::uint32_t>(n), values, std::vector<float>(n, -1.0f));
        else
            p.replaceBuffers(static_cast<std::uint32_t>(n), {}, values);
        p.setVisible(true);
    }
    static gfx::Point column(int x) { return {x, 50}; }

    Ref<CGraphCtrl> chart = makeRef<CGraphCtrl>();
};

TEST_F(SampledCursorTest, SweepReadsTheNearestPositionTheSweepHasReached) {
    // 50 X units over 200 pixels: 4 pixels per position of spacing 1.
    setRange(0.0f, 50.0f);
    fill(0, 51);
    fill(2, 51);
    fill(3, 51);
    chart->plot(3)->setVisible(false);
    fill(5, 10); // shorter than the sweep: no value at the far positions
    const SweepCursorSource source{*chart, kPlot, 1.0f, 40};
    struct Case {
        int x;
        bool measurable;
        std::vector<CursorPoint> points;
    };
    const Case cases[] = {
        {10, true, {{0, 0, 0}, {2, 0, 2000}, {5, 0, 5000}}},
        {10 + 6, true, {{0, 2, 2}, {2, 2, 2002}, {5, 2, 5002}}}, // 1.5 positions rounds up
        {10 + 160, true, {{0, 40, 40}, {2, 40, 2040}}},          // the last position written
        {10 + 164, false, {}},                                   // position 41: not yet
    };
    for (const Case& c : cases) {
        const CursorMeasurement up = measureSweepCursor(source, column(c.x), false);
        EXPECT_EQ(up.measurable, c.measurable) << c.x;
        EXPECT_TRUE(up.points.empty());
        const CursorMeasurement down = measureSweepCursor(source, column(c.x), true);
        EXPECT_EQ(down.measurable, c.measurable);
        EXPECT_EQ(down.drawLine, c.measurable);
        // The Scope collects in every mode and announces even an empty collection.
        EXPECT_EQ(down.collect && down.announceEmpty, c.measurable);
        EXPECT_EQ(down.points, c.points) << c.x;
    }
    // No spacing (not yet laid out): nothing to read.
    EXPECT_FALSE(measureSweepCursor({*chart, kPlot, 0.0f, 40}, column(20), true).measurable);
}

TEST_F(SampledCursorTest, StripCountsSamplesBackFromTheNewestAtTheRightEdge) {
    // X 0 to 10 over 200 pixels, spacing 0.1: 101 ring positions.
    setRange(0.0f, 10.0f);
    fill(0, 101);
    fill(1, 101);
    // 150 values so far: the newest is at ring position 48, X 15 at the right edge.
    StripCursorSource live{*chart, kPlot, 0.1f, false, 15.0, 48, 101, true};
    struct Case {
        int x;
        std::vector<CursorPoint> points;
    };
    const Case cases[] = {
        {210, {{0, 15, 48}, {1, 15, 1048}}},        // the right edge: the newest value
        {110, {{0, 10, 99}, {1, 10, 1099}}},        // 50 back wraps below ring position 0
        {112, {{0, 10.1f, 100}, {1, 10.1f, 1100}}}, // 49 back: X not snapped to the sample
    };
    for (const Case& c : cases) {
        const CursorMeasurement m = measureStripCursor(live, column(c.x), true);
        EXPECT_TRUE(m.measurable && m.drawLine && m.collect);
        ASSERT_EQ(m.points.size(), c.points.size()) << c.x;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(m.points[i].plot, c.points[i].plot);
            EXPECT_NEAR(m.points[i].x, c.points[i].x, 1e-4) << c.x;
            EXPECT_EQ(m.points[i].y, c.points[i].y) << c.x;
        }
        // Without the button only the pointer is decided.
        const CursorMeasurement up = measureStripCursor(live, column(c.x), false);
        EXPECT_TRUE(up.measurable);
        EXPECT_TRUE(up.points.empty());
    }
    // Only 3 X units elapsed: left of X 0 nothing can be read; not wired: nothing collected.
    const StripCursorSource early{*chart, kPlot, 0.1f, false, 3.0, 29, 101, false};
    EXPECT_FALSE(measureStripCursor(early, column(50), true).measurable);
    const CursorMeasurement m = measureStripCursor(early, column(200), true);
    EXPECT_TRUE(m.measurable);
    EXPECT_FALSE(m.collect);
    EXPECT_EQ(m.points.front().y, 24.0f);
}

TEST_F(SampledCursorTest, StripHistoryReadsTheSnapshotsWithoutWrapping) {
    setRange(0.0f, 10.0f);
    fill(0, 101, true);
    fill(1, 101); // no snapshot: not read in the history display
    // Start position 60 at the right edge, shown as X 8.
    const StripCursorSource history{*chart, kPlot, 0.1f, true, 8.0, 60, 101, true};
    CursorMeasurement m = measureStripCursor(history, column(110), true);
    EXPECT_EQ(m.points, (std::vector<CursorPoint>{{0, 3.0f, 10.0f}}));
    // Further back than the snapshot holds: measurable, but no sample to report.
    const StripCursorSource start{*chart, kPlot, 0.1f, true, 10.0, 20, 101, true};
    m = measureStripCursor(start, column(110), true);
    EXPECT_TRUE(m.measurable);
    EXPECT_TRUE(m.points.empty());
}

} // namespace
} // namespace korvex::testing
