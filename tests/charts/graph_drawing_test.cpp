#include "chart_fixture.h"

#include "charts/axis_geometry.h"
#include "core/control/offscreen_render.h"
#include "core/gfx/font.h"
#include "core/gfx/system_colors.h"

#include <cmath>

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using gfx::Color;
using gfx::Rect;

constexpr Color kPlotBackground = 0xDCE6F0;

class GraphDrawingTest : public ::testing::Test, protected GraphFixture {
protected:
    void SetUp() override { gfx::resetSysColors(); }
    gfx::Bitmap render(gfx::Size size = {211, 183}) { return control::renderControl(*graph, size); }
    // Every Y axis and the X axis off: the plot rectangle is the chart area less 4 above and
    // below.
    void hideAllAxes() {
        for (int i = 0; i < 8; ++i)
            graph->yAxis(i)->setVisible(false);
        graph->xAxis()->setVisible(false);
    }
    static int textHeight() {
        return std::abs(gfx::Font::create(gfx::FontDescription{})->metrics().height);
    }
    static int textWidth(const std::string& text) {
        return gfx::Font::create(gfx::FontDescription{})->textExtent(text).cx;
    }
};

TEST_F(GraphDrawingTest, DefaultGraphPicture) {
    graph->updatePlot(0, 3, std::vector<float>{-8, 0, 8}, std::vector<float>{-5, 5, 0});
    graph->plot(0)->setVisible(true);
    const gfx::Bitmap p = render();
    keepPicture(p, "graph_default");
    // Between the grid lines of the first minor interval of both axes.
    const Rect plot = graph->plotRect();
    EXPECT_EQ(p.colorAt(plot.left + 3, plot.top + 3), kPlotBackground);
    EXPECT_EQ(plot, graph->plotRectOnWindow());
}

TEST_F(GraphDrawingTest, WithoutVisibleAxesThePlotTakesTheChartAreaLessFourAboveAndBelow) {
    hideAllAxes();
    render();
    // Content (2, 2, 209, 181) of a 211 x 183 control without caption.
    EXPECT_EQ(graph->plotRect(), (Rect{2, 6, 209, 177}));
}

TEST_F(GraphDrawingTest, YAxesOnTheLeftStackFromTheEdge) {
    hideAllAxes();
    graph->yAxis(0)->setVisible(true);
    graph->yAxis(1)->setVisible(true);
    graph->yAxis(1)->scale().setMinValue(-1000.0f);
    render();
    // The label texts with more characters: "-10.0" and "-1000.0" (the MinValue texts).
    const int w0 = textWidth("-10.0");
    const int w1 = textWidth("-1000.0");
    const int s = textHeight();
    EXPECT_EQ(graph->plotRect().left, 2 + w0 + s + 4 + w1 + s + 4);
    EXPECT_EQ(graph->plotRect().right, 209);
    const int h = s / 2;
    EXPECT_EQ(graph->plotRect().top, 2 + h + 4);
    EXPECT_EQ(graph->plotRect().bottom, 181 - h - 4);
}

TEST_F(GraphDrawingTest, AxisPositionDecidesTheSide) {
    hideAllAxes();
    graph->yAxis(0)->setVisible(true);
    graph->yAxis(0)->setPosition(2);
    gfx::Bitmap p = render();
    const int w = textWidth("-10.0");
    const int s = textHeight();
    EXPECT_EQ(graph->plotRect().left, 2);
    EXPECT_EQ(graph->plotRect().right, 209 - w - s - 4);
    // The strip just right of the plot and its gap is in the scale's normal colour.
    EXPECT_EQ(p.colorAt(209 - w - 2, 90), gfx::sysColor(gfx::COLOR_BTNFACE));

    graph->yAxis(0)->setPosition(0);
    p = render();
    EXPECT_EQ(graph->plotRect().left, 2);
    EXPECT_EQ(graph->plotRect().right, 209);
    // No labels or strip, but the major grid still stands at the middle row of four intervals.
    const Rect r = graph->plotRect();
    const int gridRow = static_cast<int>(r.top + 2 * (r.height() / 4.0));
    EXPECT_EQ(p.colorAt(r.left + 20, gridRow), gfx::sysColor(gfx::COLOR_BTNSHADOW));
}

TEST_F(GraphDrawingTest, XAxisWithoutSidesStillReservesLabelRoomAboveAndBelow) {
    hideAllAxes();
    graph->xAxis()->setVisible(true);
    graph->xAxis()->setPosition(0);
    render();
    const int room = 2 * textHeight();
    EXPECT_EQ(graph->plotRect().top, 2 + room + 4);
    EXPECT_EQ(graph->plotRect().bottom, 181 - room - 4);
}

TEST_F(GraphDrawingTest, AxesThatUseUpTheWidthGiveTheWholeWidthBack) {
    for (int i = 0; i < 8; ++i) {
        graph->yAxis(i)->setVisible(true);
        graph->yAxis(i)->majorTick().setLabelUnit("long unit text");
    }
    render({120, 120});
    EXPECT_EQ(graph->plotRect().left, 2);
    EXPECT_EQ(graph->plotRect().right, 118);
}

TEST_F(GraphDrawingTest, AlarmZonesFillTheStripOnlyWhereTheLimitsLeaveTheEnds) {
    hideAllAxes();
    graph->yAxis(0)->setVisible(true);
    const int w = textWidth("-10.0");
    const int stripX = 2 + w + 3; // inside the strip of Y axis 0
    gfx::Bitmap p = render();
    const Rect r = graph->plotRect();
    EXPECT_EQ(p.colorAt(stripX, r.bottom - 3), gfx::sysColor(gfx::COLOR_BTNFACE))
        << "LowAlarmValue = MinValue: no low zone";
    graph->yAxis(0)->scale().setLowAlarmValue(0.0f);
    graph->yAxis(0)->scale().setLowAlarmColor(0x00FF00);
    p = render();
    keepPicture(p, "graph_low_zone");
    EXPECT_EQ(p.colorAt(stripX, r.bottom - 3), 0x00FF00u) << "lower half is the low zone";
    EXPECT_EQ(p.colorAt(stripX, r.top + 3), gfx::sysColor(gfx::COLOR_BTNFACE));
}

TEST_F(GraphDrawingTest, LogarithmicAxisLabelsDecadesAndPlacesMinorGridLines) {
    hideAllAxes();
    charts::CAxis& axis = *graph->yAxis(0);
    axis.setVisible(true);
    axis.setPosition(0); // grid only
    axis.setShowMajorGrid(false);
    axis.scale().setMinValue(1.0f);
    axis.scale().setMaxValue(1000.0f);
    axis.scale().setLowAlarmValue(1.0f);
    axis.scale().setHighAlarmValue(1000.0f);
    axis.scale().setLog(true);
    EXPECT_EQ(charts::tickLabels(axis),
              (std::vector<std::string>{"1.0", "10.0", "100.0", "1000.0"}));
    const gfx::Bitmap p = render();
    const Rect r = graph->plotRect();
    const double decade = r.height() / 3.0;
    const Color face = gfx::sysColor(gfx::COLOR_BTNFACE);
    for (int k = 1; k <= 8; ++k) {
        const int y = static_cast<int>(r.bottom - std::log10(k + 1.0) * decade);
        EXPECT_EQ(p.colorAt(r.left + 30, y), face) << "minor grid at log10(" << k + 1 << ")";
    }
    const int between = static_cast<int>(r.bottom - std::log10(1.5) * decade);
    EXPECT_EQ(p.colorAt(r.left + 30, between), kPlotBackground);
}

TEST_F(GraphDrawingTest, TracePointsAreClampedToThePlotRectangle) {
    hideAllAxes();
    charts::CPlot& plot = *graph->plot(0);
    plot.setVisible(true);
    plot.setLineWidth(1);
    // X from 0 to 1 by default; Y -10 to 10. A point far left and below, one far right above.
    graph->updatePlot(0, 2, std::vector<float>{-50, 50}, std::vector<float>{-99, 99});
    const gfx::Bitmap p = render();
    keepPicture(p, "graph_clamped");
    const Rect r = graph->plotRect();
    // Nothing outside the plot rectangle is red.
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            if (r.contains({x, y})) continue;
            ASSERT_NE(p.colorAt(x, y), 0x0000FFu) << x << "," << y;
        }
    }
    // The diagonal runs corner to corner inside the rectangle.
    const int midX = (r.left + r.right) / 2;
    int redInMiddleColumn = 0;
    for (int y = r.top; y < r.bottom; ++y)
        redInMiddleColumn += p.colorAt(midX, y) == 0x0000FFu;
    EXPECT_GT(redInMiddleColumn, 0);
}

TEST_F(GraphDrawingTest, LineToMinimumStyleDrawsVerticalLines) {
    hideAllAxes();
    charts::CPlot& plot = *graph->plot(0);
    plot.setVisible(true);
    plot.setStyle(1);
    graph->updatePlot(0, 2, std::vector<float>{0.25f, 0.75f}, std::vector<float>{5, 5});
    const gfx::Bitmap p = render();
    const Rect r = graph->plotRect();
    const auto xOf = [&](double f) { return static_cast<int>(r.left + f * r.width()); };
    const int yOf5 = static_cast<int>(r.bottom - 15.0 / 20.0 * r.height());
    EXPECT_EQ(p.colorAt(xOf(0.25), yOf5 + 10), 0x0000FFu);
    EXPECT_EQ(p.colorAt(xOf(0.25), r.bottom - 5), 0x0000FFu);
    EXPECT_NE(p.colorAt((xOf(0.25) + xOf(0.75)) / 2, yOf5), 0x0000FFu) << "points are not joined";
}

} // namespace
} // namespace korvex::testing

namespace korvex::testing {
namespace {

TEST_F(GraphDrawingTest, FocusRectangleFollowsThePlotRectangle) {
    graph->setCaption("Pressure");
    graph->xAxis()->setPosition(3);
    graph->yAxis(0)->setPosition(3);
    container.setUserMode(false);
    graph->plot(0)->setVisible(true);
    graph->plot(1)->setVisible(true);
    showInWindow();
    win->setFocus();
    repaint();
    keepPicture(win->clientPixels(), "graph_focus_design");
    const Rect focus = graph->plotRectOnWindow().inflate(-2, -2);
    EXPECT_EQ(graph->focusRect(), focus);
    // The sunken edge: shadow on the outer top-left pixel of the plot rectangle.
    const Rect r = graph->plotRectOnWindow();
    EXPECT_EQ(at(r.left, r.top + 10), gfx::sysColor(gfx::COLOR_BTNSHADOW));
    EXPECT_GT(r.top, textHeight()) << "the caption takes its line above the chart";
}

} // namespace
} // namespace korvex::testing

namespace korvex::testing {
namespace {

// Stored data may hold 32767 major and 32767 minor ticks: the axis becomes a solid band of tick
// lines, and only labels that clear each other are drawn.
TEST_F(GraphDrawingTest, TicksDenserThanPixelsFillTheStripAndKeepTheirLabelsApart) {
    constexpr Color kTick = 0x00C000, kLabel = 0xC00000;
    charts::CAxis& x = *graph->xAxis();
    x.majorTick().setPenColor(kTick);
    x.minorTick().setPenColor(kTick);
    x.majorTick().setLabelColor(kLabel);
    const auto labelPixels = [&](const gfx::Bitmap& p) {
        int n = 0;
        for (int yy = graph->plotRect().bottom; yy < p.height(); ++yy)
            for (int xx = 0; xx < p.width(); ++xx)
                n += p.colorAt(xx, yy) != p.colorAt(0, yy) && p.colorAt(xx, yy) != kTick &&
                     p.colorAt(xx, yy) != 0;
        return n;
    };
    const int ordinaryLabels = labelPixels(render());
    x.majorTick().setNumOfTicks(32767);
    x.minorTick().setNumOfTicks(32767);
    const gfx::Bitmap p = render();
    keepPicture(p, "graph_dense_x_ticks");
    const Rect plot = graph->plotRect();
    const int row = plot.bottom + 5; // in the strip below the plot, where the major ticks show
    for (int xx = plot.left; xx < plot.right; ++xx)
        ASSERT_EQ(p.colorAt(xx, row), kTick) << "column " << xx;
    EXPECT_GT(labelPixels(p), 0);
    EXPECT_LT(labelPixels(p), 4 * ordinaryLabels) << "labels are thinned, not smeared";
}

} // namespace
} // namespace korvex::testing
