#include "scope_fixture.h"

#include "charts/strip_chart.h"
#include "core/gfx/system_colors.h"

#include <algorithm>
#include <cmath>

namespace korvex::testing {
namespace {

using charts::CStripChartCtrl;
using gfx::Color;
using gfx::Rect;

constexpr Color kRed = 0x0000FF; // plot 0
constexpr Color kPlotBackground = 0xDCE6F0;
constexpr Color kGrid = 0x00FF00;

class StripChartDrawingTest : public ::testing::Test,
                              protected SampledChartFixture<CStripChartCtrl> {
protected:
    void SetUp() override {
        gfx::resetSysColors();
        useXRange10(0.5f); // 21 values across
        chart->plot(0)->setVisible(true);
        showInWindow();
    }
    // The traces' rectangle: the plot rectangle less 2 on the left and right.
    Rect traceRect() const { return chart->plotRectOnWindow().inflate(-2, 0); }
    int rowOf(float value) const {
        const Rect r = traceRect();
        return static_cast<int>(r.bottom - (value + 10.0) * r.height() / 20.0);
    }
    // Columns of the X major grid along a row free of traces.
    std::vector<int> gridColumns(int y) const {
        std::vector<int> columns;
        const Rect r = traceRect();
        for (int x = r.left; x <= r.right; ++x)
            if (at(x, y) == kGrid) columns.push_back(x);
        return columns;
    }
};

TEST_F(StripChartDrawingTest, TheNewestValueStandsAtTheRightEdge) {
    feed(0, {5.0f});
    const Rect r = traceRect();
    EXPECT_EQ(countColor(chart->plotRectOnWindow(), kRed), 0) << "one value draws no trace";
    EXPECT_EQ(at(r.left + 5, r.top + 5), kPlotBackground);

    feed(0, {5.0f, 5.0f, -5.0f});
    const double step = r.width() / 10.0 * 0.5;
    // The newest value stands at the right edge, whose column is the inner line of the sunken
    // frame: it is drawn in the last column inside the frame, where it can be seen.
    EXPECT_EQ(at(r.right - 1, rowOf(-5.0f)), kRed) << "the newest value is visible";
    EXPECT_NE(at(r.right, rowOf(-5.0f)), kRed) << "the frame's inner line stays";
    int reddened = 0;
    for (int y = rowOf(5.0f); y <= rowOf(-5.0f); ++y)
        reddened += at(r.right - 1, y) == kRed;
    EXPECT_GT(reddened, 3);
    EXPECT_EQ(at(static_cast<int>(r.right - 2.5 * step), rowOf(5.0f)), kRed);
    EXPECT_EQ(at(static_cast<int>(r.right - 3 * step) - 2, rowOf(5.0f)), kPlotBackground)
        << "no values older than the fourth";
    keepPicture(win->clientPixels(), "strip_chart_live");
}

TEST_F(StripChartDrawingTest, TheXGridScrollsWithTheData) {
    charts::CAxis& x = *chart->xAxis();
    x.setShowMajorGrid(true);
    x.majorTick().setPenColor(kGrid);
    repaint();
    const int y = traceRect().top + 3;
    const std::vector<int> before = gridColumns(y);
    // At the start the grid is anchored at the right edge (whose line the sunken frame
    // covers): the lines stand a fifth of the width apart from there.
    const Rect r = traceRect();
    const double step = r.width() / 5.0;
    std::vector<int> expected;
    for (int k = 1; k <= 5; ++k)
        expected.insert(expected.begin(), static_cast<int>(std::lround(r.right - k * step)));
    EXPECT_EQ(before, expected);

    feed(0, std::vector<float>(5, 0.0f)); // 2.5 X units
    const std::vector<int> after = gridColumns(y);

    // 2.5 X units later every line has moved left by a quarter of the width; a new one comes
    // in from the right.
    const double shift = r.width() / 10.0 * 2.5;
    expected.clear();
    for (int k = -1; k <= 3; ++k)
        expected.insert(expected.begin(),
                        static_cast<int>(std::lround(r.right - shift - k * step)));
    EXPECT_EQ(after, expected);
    keepPicture(win->clientPixels(), "strip_chart_grid");
}

TEST_F(StripChartDrawingTest, DrawPlotsRedrawsOnlyTheStrip) {
    chart->setCaption("Strip");
    repaint();
    const gfx::Bitmap before = win->clientPixels();
    feed(0, std::vector<float>(6, 2.0f));
    const Rect strip = chart->stripAreaOnWindow();
    for (int yy = 0; yy < before.height(); ++yy) {
        for (int xx = 0; xx < before.width(); ++xx) {
            if (strip.contains({xx, yy})) continue;
            ASSERT_EQ(at(xx, yy), before.colorAt(xx, yy)) << xx << "," << yy;
        }
    }
    EXPECT_GT(countColor(strip, kRed), 10);
    keepPicture(win->clientPixels(), "strip_chart_caption");
}

TEST_F(StripChartDrawingTest, AHeldCursorReportsTheValuesScrollingUnderIt) {
    std::vector<float> reported;
    chart->events().connect(makeRef<CallbackSink>([&](DispId id, std::span<Variant> a) {
        if (id == CStripChartCtrl::kCursorValue) reported.push_back(a[2].deref().r4());
    }));
    feed(0, ramp(21)); // 1 .. 21, the newest at the right edge
    const Rect r = chart->plotRectOnWindow();
    const gfx::Point middle{(r.left + r.right) / 2, r.top + r.height() / 2};
    desktop.mouseDown(middle);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(chart->cursorLineColumn(), middle.x);
    const float first = reported.back();
    feed(0, {100.0f, 100.0f});
    desktop.pump();
    ASSERT_EQ(reported.size(), 2u) << "measured again after the data scrolled";
    EXPECT_EQ(reported.back(), first + 2.0f) << "two values newer at the same column";
    EXPECT_EQ(chart->cursorLineColumn(), middle.x);
    desktop.mouseUp(middle);
    EXPECT_EQ(chart->cursorLineColumn(), -1);
}

} // namespace
} // namespace korvex::testing
