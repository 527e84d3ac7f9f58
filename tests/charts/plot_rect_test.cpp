// PlotLeft, PlotTop, PlotWidth and PlotHeight tell a host where the plot rectangle was drawn.
#include "chart_fixture.h"
#include "scope_fixture.h"

#include "charts/scope.h"
#include "charts/strip_chart.h"
#include "core/automation/typelib.h"
#include "core/control/offscreen_render.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

const gfx::Color kBackground = gfx::rgb(10, 200, 90);

struct PlotRect {
    int left, top, width, height;
};

PlotRect readPlotRect(Dispatch& chart) {
    return {chart.get("PlotLeft").i4(), chart.get("PlotTop").i4(), chart.get("PlotWidth").i4(),
            chart.get("PlotHeight").i4()};
}

// The plot background in `picture` (the chart drawn with its top-left corner at `origin`)
// fills the rectangle up to its sunken frame, and stops there.
void expectDrawnAt(const gfx::Bitmap& picture, gfx::Point origin, const PlotRect& r) {
    ASSERT_GT(r.width, 20);
    ASSERT_GT(r.height, 20);
    const int left = origin.x + r.left, top = origin.y + r.top;
    const int right = left + r.width, bottom = top + r.height;
    const int midY = top + r.height / 2, midX = left + r.width / 2;
    const auto background = [&](int x, int y) { return picture.colorAt(x, y) == kBackground; };
    // Inside the two-pixel frame: background; on the frame and outside it: none.
    for (const int x : {left + 2, right - 3})
        EXPECT_TRUE(background(x, midY)) << "x " << x;
    for (const int y : {top + 2, bottom - 3})
        EXPECT_TRUE(background(midX, y)) << "y " << y;
    for (const int x : {left - 1, left, right - 1, right})
        EXPECT_FALSE(background(x, midY)) << "x " << x;
    for (const int y : {top - 1, top, bottom - 1, bottom})
        EXPECT_FALSE(background(midX, y)) << "y " << y;
    // The frame's outer line is the shadow colour at the top-left.
    EXPECT_EQ(picture.colorAt(midX, top), gfx::sysColor(gfx::COLOR_BTNSHADOW));
}

void prepare(charts::ChartControl& chart) {
    chart.put("PlotBackground", static_cast<std::int32_t>(kBackground));
    for (int i = 0; i < 8; ++i) {
        chart.yAxis(i)->setShowMajorGrid(false);
        chart.yAxis(i)->setShowMinorGrid(false);
    }
    chart.xAxis()->setShowMajorGrid(false);
    chart.xAxis()->setShowMinorGrid(false);
}

void expectReadOnlyInTheTypeLibrary(Dispatch& chart) {
    for (const char* name : {"PlotLeft", "PlotTop", "PlotWidth", "PlotHeight"}) {
        const automation::MemberInfo* m = chart.interfaceInfo().find(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_TRUE(m->readable());
        EXPECT_FALSE(m->writable()) << name;
        std::vector<Variant> args{Variant(5)};
        EXPECT_FALSE(chart.invoke(MemberRef(name), InvokeKind::PropertyPut, args).ok()) << name;
    }
}

class GraphPlotRectTest : public ::testing::Test, protected GraphFixture {};

TEST_F(GraphPlotRectTest, MatchesTheDrawnFrameInAWindowAndOffScreen) {
    expectReadOnlyInTheTypeLibrary(*graph);
    prepare(*graph);
    showInWindow({240, 180});
    const PlotRect inWindow = readPlotRect(*graph);
    expectDrawnAt(win->clientPixels(), {0, 0}, inWindow);

    // A wider Y label column moves the left edge; the value follows the next paint.
    graph->yAxis(0)->scale().setMaxValue(100000.0f);
    repaint();
    const PlotRect wider = readPlotRect(*graph);
    EXPECT_GT(wider.left, inWindow.left);
    expectDrawnAt(win->clientPixels(), {0, 0}, wider);

    // Drawn by a host into its own surface at an offset: still from the control's corner.
    gfx::Bitmap target(300, 260);
    gfx::Surface surface(target);
    graph->draw(surface, gfx::Rect{30, 40, 270, 220});
    expectDrawnAt(target, {30, 40}, readPlotRect(*graph));
}

template <class Chart>
class SampledPlotRectTest : public ::testing::Test, protected SampledChartFixture<Chart> {};
using SampledCharts = ::testing::Types<charts::CScopeCtrl, charts::CStripChartCtrl>;
TYPED_TEST_SUITE(SampledPlotRectTest, SampledCharts);

TYPED_TEST(SampledPlotRectTest, MatchesTheDrawnFrame) {
    expectReadOnlyInTheTypeLibrary(*this->chart);
    prepare(*this->chart);
    this->showInWindow({260, 170});
    expectDrawnAt(this->win->clientPixels(), {0, 0}, readPlotRect(*this->chart));
}

} // namespace
} // namespace korvex::testing
