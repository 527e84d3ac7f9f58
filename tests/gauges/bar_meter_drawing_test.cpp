/*
 * Renders the bar meter at fixed sizes and probes pixels beside the edges where a bar should begin
 * or end. The probes are offsets from the control's tick extent and from positionOf, so the layout
 * has to be current: tests render or paint before they ask for the bar area. A 53 by 164 control
 * stands upright, a 200 by 70 one lies flat. The last test draws on a window instead of a bitmap.
 */
#include "gauge_fixture.h"
#include "gauges/bar_meter.h"

#include "core/window/desktop.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using gauges::CBarMeterCtrl;
using gfx::Color;
using gfx::Rect;

constexpr Color kFace = 0xC0C0C0;
constexpr Color kDarkRed = 0x0000AA;
constexpr Color kGreen = 0x00FF00;

class BarMeterDrawingTest : public ::testing::Test, protected GaugeFixture<CBarMeterCtrl> {
protected:
    // The bar area: the tick extent less 2 pixels on the tick side, inside the sunken edge.
    Rect barArea() const {
        // The ticks lie left of an upright bar and above a flat one, so the 2 pixels come off the
        // left or the top edge.
        Rect r = control->tickExtent();
        if (control->vertical())
            r.left += 2;
        else
            r.top += 2;
        return r;
    }
    // The middle column of an upright meter, away from the sunken edge on both sides.
    int columnInside() const { return (barArea().left + barArea().right) / 2; }
};

TEST_F(BarMeterDrawingTest, NewMeterShowsPointerZeroAsADarkRedBarFromTheBottom) {
    const gfx::Bitmap p = render({53, 164});
    keep(p, "barmeter_new");
    ASSERT_TRUE(control->vertical());
    const Rect r = barArea();
    // Rows count downwards, so a larger value gives a smaller position; 0 falls halfway up the bar
    // area.
    const int middle = control->positionOf(0.0f, r);
    EXPECT_EQ(middle, static_cast<int>(r.bottom - 0.5 * (r.bottom - r.top)));
    EXPECT_EQ(p.colorAt(columnInside(), r.bottom - 3), kDarkRed);
    EXPECT_EQ(p.colorAt(columnInside(), middle + 1), kDarkRed);
    // The probes stay a pixel or two off the edge itself: the row below it belongs to the bar, two
    // rows above it is background.
    EXPECT_EQ(p.colorAt(columnInside(), middle - 2), kFace);
    EXPECT_EQ(p.colorAt(columnInside(), r.top + 3), kFace);
}

TEST_F(BarMeterDrawingTest, SmallerBarsAreDrawnOverLargerOnes) {
    control->pointer(1).setVisible(1);
    control->pointer(1).setColor(kGreen);
    control->pointer(0).setValue(3.0f);
    control->pointer(1).setValue(7.0f);
    const gfx::Bitmap p = render({53, 164});
    const Rect r = barArea();
    // The bar for 7 reaches higher, so p7 is above p3. Between them only the green bar shows,
    // below p3 the shorter red one covers it, and above p7 there is background.
    const int p3 = control->positionOf(3.0f, r), p7 = control->positionOf(7.0f, r);
    EXPECT_EQ(p.colorAt(columnInside(), (p3 + p7) / 2), kGreen);
    EXPECT_EQ(p.colorAt(columnInside(), p3 + 3), kDarkRed);
    EXPECT_EQ(p.colorAt(columnInside(), p7 - 3), kFace);
    // With equal values the higher slot goes first, the lower slot over it.
    control->pointer(1).setValue(3.0f);
    // The positions from before still hold, because a new value does not change the layout.
    EXPECT_EQ(render({53, 164}).colorAt(columnInside(), p3 + 3), kDarkRed);
}

TEST_F(BarMeterDrawingTest, ValuesOutsideTheRangeGiveAFullOrAnEmptyBar) {
    control->pointer(0).setValue(25.0f);
    // The render inside the lambda lays out the control, which the bar area depends on.
    const Rect r = [&] {
        render({53, 164});
        return barArea();
    }();
    EXPECT_EQ(render({53, 164}).colorAt(columnInside(), r.top + 2), kDarkRed);
    control->pointer(0).setValue(-25.0f);
    // A value below the minimum is drawn as no bar at all, not even a strip at the bottom.
    EXPECT_EQ(render({53, 164}).colorAt(columnInside(), r.bottom - 3), kFace);
}

TEST_F(BarMeterDrawingTest, ThinPointerIsARidgeAndShortOneATriangleFromTheTickSide) {
    control->pointer(0).setStyle(0);
    control->pointer(0).setValue(2.0f);
    gfx::Bitmap p = render({53, 164});
    const Rect r = barArea();
    const int at = control->positionOf(2.0f, r);
    const int x = columnInside();
    // The ridge is four rows high around the value: grey at - 2, dark red at - 1 and at, white at
    // + 1.
    EXPECT_EQ(p.colorAt(x, at), kDarkRed);
    EXPECT_EQ(p.colorAt(x, at - 1), kDarkRed);
    EXPECT_EQ(p.colorAt(x, at + 1), 0xFFFFFFu);
    EXPECT_EQ(p.colorAt(x, at - 2), 0xB6B6B6u);
    EXPECT_EQ(p.colorAt(x, at + 3), kFace) << "no bar below a thin pointer";

    control->pointer(0).setStyle(1);
    p = render({53, 164});
    // The triangle widens from its tip on the left to the right-hand side. Near its full
    // half-height, d - 2 rows below the value, the right end is covered while the tick side is
    // still background.
    const int d = (r.right - r.left) / 3;
    EXPECT_EQ(p.colorAt(r.left + 2, at), kDarkRed) << "tip on the tick side";
    EXPECT_EQ(p.colorAt(r.right - 3, at + d - 2), kDarkRed);
    EXPECT_EQ(p.colorAt(r.left + 3, at + d - 2), kFace);
}

TEST_F(BarMeterDrawingTest, HorizontalMeterFillsFromTheLeftOrFromTheRightWhenInverted) {
    control->setCaption("Level");
    control->pointer(0).setValue(5.0f);
    control->pointer(0).setShowValue(true);
    gfx::Bitmap p = render({200, 70});
    keep(p, "barmeter_horizontal");
    ASSERT_FALSE(control->vertical());
    Rect r = barArea();
    const int y = (r.top + r.bottom) / 2;
    EXPECT_EQ(p.colorAt(r.left + 3, y), kDarkRed);
    EXPECT_EQ(p.colorAt(r.right - 3, y), kFace);
    EXPECT_FALSE(control->valueRect().empty());
    control->linearScaleRef().setInverted(true);
    p = render({200, 70});
    // Taken again after the second render, so the probes follow the layout of the inverted scale.
    r = barArea();
    EXPECT_EQ(p.colorAt(r.right - 3, (r.top + r.bottom) / 2), kDarkRed);
    EXPECT_EQ(p.colorAt(r.left + 3, (r.top + r.bottom) / 2), kFace);
}

TEST_F(BarMeterDrawingTest, AValueChangeRedrawsTheBarOnTheWindowWithoutInvalidating) {
    window::Desktop desktop({53, 164});
    window::WindowCreation creation;
    creation.rect = {0, 0, 53, 164};
    window::Window& win = desktop.createWindow(creation);
    control->attachWindow(&win);
    desktop.paintInvalidWindows();
    const int invalidations = control->invalidationCount();
    const Rect r = barArea();
    EXPECT_EQ(win.clientPixels().colorAt(columnInside(), r.top + 3), kFace);
    control->pointer(0).setValue(10.0f);
    EXPECT_EQ(control->invalidationCount(), invalidations);
    // The bar is drawn directly by setValue: nothing is left for a paint pass, and the pixel below
    // has already changed.
    EXPECT_FALSE(win.needsPaint());
    EXPECT_EQ(win.clientPixels().colorAt(columnInside(), r.top + 3), kDarkRed);
    // Detaching also has to happen before the local desktop goes out of scope, since the control
    // outlives it.
    control->attachWindow(nullptr);
    control->pointer(0).setValue(0.0f);
    EXPECT_EQ(control->invalidationCount(), invalidations + 1) << "without a window: invalidate";
}

} // namespace
} // namespace korvex::testing
