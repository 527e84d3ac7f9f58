// Paints and direct redraws draw through bitmaps reused from earlier drawings: whatever such a
// bitmap held must never show in a picture.

#include "scope_fixture.h"

#include "charts/scope.h"
#include "charts/strip_chart.h"
#include "core/gfx/scratch_bitmap.h"
#include "core/gfx/system_colors.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace korvex::testing {
namespace {

using charts::CScopeCtrl;
using charts::CStripChartCtrl;
using gfx::Rect;

// Leaves bitmaps of the sizes of `areas` full of `garbage` for the next drawings to borrow.
void soilScratchBitmaps(const std::vector<Rect>& areas, gfx::Pixel garbage) {
    std::vector<std::unique_ptr<gfx::ScratchBitmap>> loans;
    for (const Rect& area : areas) {
        loans.push_back(std::make_unique<gfx::ScratchBitmap>(area.width(), area.height()));
        gfx::Bitmap& bitmap = loans.back()->bitmap();
        for (int y = 0; y < bitmap.height(); ++y)
            std::fill_n(bitmap.row(y), bitmap.width(), garbage);
    }
}

bool samePicture(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    return a.size() == b.size() &&
           std::equal(a.data(), a.data() + static_cast<std::ptrdiff_t>(a.width()) * a.height(),
                      b.data());
}

// The pictures of one run: a paint, then direct redraws of new values.
template <class Chart> std::vector<gfx::Bitmap> picturesOfARun(gfx::Pixel garbage) {
    SampledChartFixture<Chart> f;
    f.chart->xAxis()->scale().setMaxValue(10.0f);
    f.chart->setXSpacing(0.5f);
    f.chart->xAxis()->setShowMajorGrid(true);
    f.chart->plot(0)->setVisible(true);
    f.showInWindow();
    std::vector<Rect> areas = {f.win->clientPixels().bounds(), f.chart->plotRectOnWindow()};
    if constexpr (std::is_same_v<Chart, CStripChartCtrl>)
        areas.push_back(f.chart->stripAreaOnWindow());

    std::vector<gfx::Bitmap> pictures;
    soilScratchBitmaps(areas, garbage);
    f.repaint();
    pictures.push_back(f.win->clientPixels());
    for (int k = 0; k < 30; ++k) {
        soilScratchBitmaps(areas, garbage);
        const float value = static_cast<float>(8.0 * std::sin(k * 0.7));
        f.feed(0, {value, -value});
        pictures.push_back(f.win->clientPixels());
    }
    return pictures;
}

template <class Chart> class ReusedBitmapTest : public ::testing::Test {
protected:
    void SetUp() override { gfx::resetSysColors(); }
};
using SampledCharts = ::testing::Types<CStripChartCtrl, CScopeCtrl>;
TYPED_TEST_SUITE(ReusedBitmapTest, SampledCharts);

TYPED_TEST(ReusedBitmapTest, WhatABorrowedBitmapHeldNeverShows) {
    // Clear, white, opaque garbage: the pictures must not depend on which.
    const std::vector<gfx::Bitmap> clean = picturesOfARun<TypeParam>(0x00000000u);
    for (gfx::Pixel garbage : {0xffffffffu, 0x7f3a9c15u, 0xff0000ffu}) {
        const std::vector<gfx::Bitmap> soiled = picturesOfARun<TypeParam>(garbage);
        ASSERT_EQ(soiled.size(), clean.size());
        for (std::size_t i = 0; i < clean.size(); ++i)
            EXPECT_TRUE(samePicture(soiled[i], clean[i]))
                << "picture " << i << " with garbage " << std::hex << garbage;
    }
}

class StripRedrawTest : public ::testing::Test, protected SampledChartFixture<CStripChartCtrl> {
protected:
    void SetUp() override {
        gfx::resetSysColors();
        useXRange10(0.5f);
        chart->plot(0)->setVisible(true);
    }
};

TEST_F(StripRedrawTest, TheStripAroundThePlotKeepsTheWindowsPixels) {
    // Without an X axis the redraw draws nothing in the strip above and below the plot
    // rectangle: there the window's own pixels stay.
    chart->xAxis()->setVisible(false);
    showInWindow();
    const Rect strip = chart->stripAreaOnWindow();
    const Rect plot = chart->plotRectOnWindow();
    ASSERT_LT(strip.top, plot.top);
    ASSERT_GT(strip.bottom, plot.bottom);
    const gfx::Color mark = 0x123456;
    const std::vector<gfx::Point> marks = {{strip.left, strip.top},
                                           {(strip.left + strip.right) / 2, plot.top - 1},
                                           {strip.right - 1, plot.bottom},
                                           {strip.left + 3, strip.bottom - 1}};
    {
        gfx::Surface dc = win->getDC();
        for (gfx::Point p : marks)
            dc.setPixel(p.x, p.y, mark);
    }
    soilScratchBitmaps({strip}, 0xffffffffu);
    feed(0, {1.0f, 4.0f, -3.0f});
    for (gfx::Point p : marks)
        EXPECT_EQ(at(p.x, p.y), mark) << p.x << "," << p.y;
    EXPECT_GT(countColor(plot, 0x0000FF), 5) << "the new values are drawn";
}

} // namespace
} // namespace korvex::testing
