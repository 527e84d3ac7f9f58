/*
 * Checks the pixels a Scope leaves in its window after an incremental redraw, a wrapped sweep and
 * a full repaint. SetUp shows plot 0 over an X range of 0 to 10, so the tests can feed values and
 * read colours at computed columns and rows. A pixel set by hand tells which kind of redraw ran:
 * it survives when only a segment is added and vanishes when the plot rectangle is drawn afresh.
 */
#include "scope_fixture.h"

#include "charts/scope.h"
#include "core/gfx/system_colors.h"

namespace korvex::testing {
namespace {

using charts::CScopeCtrl;
using gfx::Color;
using gfx::Rect;

constexpr Color kRed = 0x0000FF; // plot 0
constexpr Color kPlotBackground = 0xDCE6F0;

class ScopeDrawingTest : public ::testing::Test, protected SampledChartFixture<CScopeCtrl> {
protected:
    void SetUp() override {
        gfx::resetSysColors();
        useXRange10(0.5f); // 21 positions
        chart->plot(0)->setVisible(true);
        showInWindow();
    }
};

TEST_F(ScopeDrawingTest, DrawPlotsAddsOnlyTheNewSegmentOverThePicture) {
    feed(0, std::vector<float>(5, 0.0f));
    const Rect r = chart->plotRectOnWindow();
    // One position is 0.5 X units, a twentieth of the plot width, so position n lies at r.left + n
    // * step.
    const double step = r.width() / 10.0 * 0.5;
    // A mark where the next segment does not go survives the incremental redraw.
    const int markX = r.left + 2;
    const int markY = r.top + 3;
    win->getDC().setPixel(markX, markY, 0x123456);
    feed(0, std::vector<float>(3, 0.0f));
    EXPECT_EQ(at(markX, markY), 0x123456u);
    // The new segment runs from position 5 to 8 on the row of 0.
    const int row = r.top + r.height() / 2;
    const int newColumn = r.left + static_cast<int>(7 * step);
    EXPECT_EQ(at(newColumn, row), kRed);
    EXPECT_EQ(at(r.left + static_cast<int>(9 * step) + 1, row), kPlotBackground)
        << "nothing beyond the write position";

    // Wrapping restarts on a cleared plot rectangle.
    feed(0, std::vector<float>(15, 5.0f));
    // From position 8, 12 of the 15 values fill the sweep up to position 20. The last 3 open the
    // new sweep, which ends at position 3, well short of newColumn at 7.
    EXPECT_EQ(at(markX, markY), kPlotBackground);
    EXPECT_EQ(at(newColumn, row), kPlotBackground) << "the old sweep is gone";
    keepPicture(win->clientPixels(), "scope_wrapped");
}

TEST_F(ScopeDrawingTest, APaintShowsTheWholeSweep) {
    feed(0, std::vector<float>(4, -5.0f));
    feed(0, std::vector<float>(4, 5.0f));
    win->getDC().setPixel(chart->plotRectOnWindow().left + 2, chart->plotRectOnWindow().top + 3,
                          0x123456);
    repaint();
    const Rect r = chart->plotRectOnWindow();
    const double step = r.width() / 10.0 * 0.5;
    EXPECT_EQ(at(r.left + 2, r.top + 3), kPlotBackground);
    // -5 three quarters down, 5 one quarter down.
    const int low = static_cast<int>(r.bottom - 5 * r.height() / 20.0);
    const int high = static_cast<int>(r.bottom - 15 * r.height() / 20.0);
    // Positions 1 to 4 hold -5 and 5 to 8 hold 5, so columns 2 and 6 lie inside the flat
    // stretches, away from the jump between them.
    EXPECT_EQ(at(r.left + static_cast<int>(2 * step), low), kRed);
    EXPECT_EQ(at(r.left + static_cast<int>(6 * step), high), kRed);
    keepPicture(win->clientPixels(), "scope_paint");
}

TEST_F(ScopeDrawingTest, LinesToTheMinimumStayInsideAtTheRightEdge) {
    chart->plot(0)->setStyle(1);
    feed(0, std::vector<float>(20, 0.0f)); // up to the last position, at the right edge
    const Rect r = chart->plotRectOnWindow();
    EXPECT_EQ(at(r.right - 1, r.bottom - 2), kRed);
    EXPECT_NE(at(r.right - 1, r.top + r.height() / 2 - 2), kRed) << "only below 0";
    keepPicture(win->clientPixels(), "scope_line_to_minimum");
}

} // namespace
} // namespace korvex::testing
