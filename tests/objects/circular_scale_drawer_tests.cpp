/*
 * Draws a circular scale into a bitmap and checks the layout figures and single pixels of the
 * result. Each draw() lays the dial out again for the given size, and the layout getters then
 * describe that last draw. Pixels are addressed by radius and angle through at(), whose fixed
 * centre (100, 60) fits only the 200 x 120 pictures.
 */
#include "scale_drawer_test_support.h"

#include "objects/dial_geometry.h"

#include <gtest/gtest.h>

namespace korvex::objects::testing {
namespace {

using gfx::Color;
using gfx::Point;
using gfx::Rect;

constexpr Color kFace = 0xC0C0C0;
constexpr Color kTickRed = 0x0000FF;
// Serves as the depth of the zone ring outside the radius and as the height of a label line. Half
// of 120 less both, 60 - 11 - 11, gives the radius 38.
constexpr int kFh = 11;

// Any pixel of colour c within a 3 x 3 square around p.
bool near(const gfx::Bitmap& picture, Point p, Color c) {
    // The one pixel of slack absorbs the rounding of points on the circle. A negative check is
    // stricter for it, as all nine pixels must be free of the colour.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (picture.colorAt(p.x + dx, p.y + dy) == c) return true;
    return false;
}

class CircularScaleDrawerTest : public ::testing::Test {
protected:
    // The expected face colour comes from the system colours, so each test starts from their
    // defaults.
    void SetUp() override { gfx::resetSysColors(); }
    // On the default 200 x 120 layout: centre (100, 60), R 38.
    Point at(double radius, int degrees) const { return pointOnDial({100, 60}, radius, degrees); }
    CircularDrawer d;
};

TEST_F(CircularScaleDrawerTest, WideAreaCentresACircleAsHighAsTheLabelMarginsLeave) {
    d.draw({200, 120});
    ASSERT_TRUE(d.layoutValid());
    EXPECT_EQ(d.circleRect(), (Rect{62, 22, 138, 98})) << "120 high less two label lines";
    EXPECT_EQ(d.radius(), 38);
    EXPECT_EQ((Point{d.centreX(), d.centreY()}), (Point{100, 60}));
    // Now the width is the smaller side, so the centre lies at half of each side: 60 and 150.
    d.draw({120, 300});
    EXPECT_EQ(d.centreY(), 150) << "a tall narrow area centres the dial vertically";
    EXPECT_EQ(d.centreX(), 60);
}

TEST_F(CircularScaleDrawerTest, DefaultsTickAndLabelTheTopHalf) {
    d.minor->setPenColor(0x00FF00);
    const gfx::Bitmap p = d.draw({200, 120});
    // 11 / 2 is 5 in integers, so the ticks are sampled 45 pixels from the centre.
    for (int a : {180, 90, 0})
        EXPECT_TRUE(near(p, at(38 + kFh / 2 + 2, a), kTickRed)) << a;
    EXPECT_TRUE(near(p, at(38 + 2, 135), 0x00FF00)) << "one minor tick between 180 and 90";
    EXPECT_TRUE(near(p, at(38 + kFh / 2, 45), kFace)) << "the normal zone over the top";
    EXPECT_EQ(p.colorAt(at(38 + kFh / 2, 270).x, at(38 + kFh / 2, 270).y), kPaper)
        << "nothing below";
    // 0.0 left of 180, 0.5 above 90, 1.0 right of 0, each beside its point outside the ring.
    EXPECT_TRUE(inked(p, Rect{30, 54, 50, 66}));
    // The ring ends 49 pixels from the centre, at x 51 on the left. The rectangle below the 0.0
    // label must be empty, which pins the label to the height of its tick.
    EXPECT_FALSE(inked(p, Rect{30, 68, 50, 80}));
    EXPECT_TRUE(inked(p, Rect{94, 0, 106, 11}));
    EXPECT_TRUE(inked(p, Rect{151, 54, 170, 66}));
}

TEST_F(CircularScaleDrawerTest, NoRoomForTheDialDrawsNothing) {
    // Half the height is 20, less than the 22 pixels that ring and label need.
    const gfx::Bitmap flat = d.draw({200, 40});
    EXPECT_FALSE(d.layoutValid());
    EXPECT_FALSE(inked(flat, flat.bounds()));
    d.draw({200, 120});
    // A valid layout in between shows that the next failure comes from the zero radius and not
    // from the flat picture before it.
    ASSERT_TRUE(d.layoutValid());
    d.setRequestedRadius(0);
    const gfx::Bitmap zero = d.draw({200, 120});
    EXPECT_FALSE(d.layoutValid());
    EXPECT_FALSE(inked(zero, zero.bounds()));
}

TEST_F(CircularScaleDrawerTest, RequestedGeometryReplacesTheFit) {
    d.setRequestedRadius(20);
    // Zero is a real position here, not a sign for "unset". The circle may reach past the left
    // edge, from -20 to 20, while the vertical centre is still the fitted 60.
    d.setRequestedCentreX(0);
    d.draw({200, 120});
    EXPECT_EQ(d.circleRect(), (Rect{-20, 40, 20, 80}));
}

TEST_F(CircularScaleDrawerTest, OutlinesShowOnlyWithACustomNormalColour) {
    d.enableOutlines(true, true);
    const Point outer = at(38 + kFh, 135), inner = at(37, 135);
    gfx::Bitmap p = d.draw({200, 120});
    EXPECT_FALSE(near(p, outer, 0)) << "UseSysColor: no arcs";
    // A colour of its own switches UseSysColor off, and the outline flags set above take effect.
    d.scale->setNormalColor(0xDCE6F0);
    p = d.draw({200, 120});
    EXPECT_TRUE(near(p, outer, 0));
    EXPECT_TRUE(near(p, inner, 0));
    EXPECT_TRUE(near(p, at(38 + kFh / 2, 135), 0xDCE6F0)) << "zone colours used as RGB";
}

TEST_F(CircularScaleDrawerTest, TooManyTicksForTheSpanLeavesTheEndTicksOnly) {
    // 200 ticks on 180 degrees leave less than one degree for each. The inner major ticks and the
    // minor ticks are then dropped.
    d.major->setNumOfTicks(200);
    d.minor->setPenColor(0x00FF00);
    const gfx::Bitmap p = d.draw({200, 120});
    EXPECT_TRUE(near(p, at(38 + kFh / 2 + 2, 180), kTickRed));
    EXPECT_TRUE(near(p, at(38 + kFh / 2 + 2, 0), kTickRed));
    EXPECT_FALSE(near(p, at(38 + kFh / 2 + 2, 90), kTickRed));
    EXPECT_FALSE(near(p, at(38 + 2, 135), 0x00FF00));
}

TEST_F(CircularScaleDrawerTest, AZoneNarrowerThanADegreeIsLeftOut) {
    // 0.001 of 180 degrees is 0.18. An arc whose start and end angles are equal could come out as
    // a full circle, which would colour the bottom checked below.
    d.scale->setLowAlarmValue(0.001f); // e(Low) truncates to 0 degrees
    const gfx::Bitmap p = d.draw({200, 120});
    const Point below = at(38 + kFh / 2, 270);
    EXPECT_EQ(p.colorAt(below.x, below.y), kPaper) << "not a whole ring in the alarm colour";
}

TEST_F(CircularScaleDrawerTest, ThreeQuarterDialAndANegativeSpanDraw) {
    d.scale->setMinAngle(225);
    d.scale->setMaxAngle(-45);
    const gfx::Bitmap p = d.draw({200, 120});
    // 330 degrees is the same direction as -30, just short of the end at -45.
    EXPECT_TRUE(near(p, at(38 + kFh / 2, 330), kFace)) << "270 degrees clockwise from 225 to 315";
    const Point gap = at(38 + kFh / 2, 270);
    EXPECT_EQ(p.colorAt(gap.x, gap.y), kPaper) << "open at the bottom";
    d.scale->setMinAngle(-300);
    d.scale->setMaxAngle(300);
    ASSERT_LT(d.scale->span(), 0);
    d.draw({200, 120});
    EXPECT_TRUE(d.layoutValid());
}

} // namespace
} // namespace korvex::objects::testing
