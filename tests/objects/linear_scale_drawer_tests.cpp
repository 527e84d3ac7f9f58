/*
 * Draws a linear scale into small bitmaps and checks both the rectangles the layout reports and
 * the pixels that result. The fixture's drawer `d` gives access to the scale, ticks and pointers;
 * a test changes these, calls `draw` with a size, and then reads `scaleRect`, `tickExtent` and the
 * other rectangles, which describe the latest draw. Expected positions are built from the text
 * height `kFh` and measured label widths, so a test must draw before it reads any rectangle.
 */
#include "scale_drawer_test_support.h"

#include "core/gfx/font.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex::objects::testing {
namespace {

using gfx::Color;
using gfx::Rect;

constexpr Color kFace = 0xC0C0C0;    // button face: the normal zone while UseSysColor
constexpr Color kAlarm = 0x8080FF;   // default alarm zone colour
constexpr Color kTickRed = 0x0000FF; // default major tick colour
constexpr int kFh = 11;              // Arial 8 pt

// Measures with the default font description. The layout checks below hold only while the drawer
// sizes its labels with the same font.
int textWidth(const std::string& text) {
    return gfx::Font::create(gfx::FontDescription{})->textExtent(text).cx;
}

class LinearScaleDrawerTest : public ::testing::Test {
protected:
    void SetUp() override { gfx::resetSysColors(); }
    LinearDrawer d;
};

TEST_F(LinearScaleDrawerTest, TallAreaLaysOutAVerticalScaleRightOfTheWidestEndLabel) {
    d.scale->setMaxValue(100.0f);
    d.draw({60, 200});
    EXPECT_TRUE(d.vertical());
    EXPECT_TRUE(d.valueRect().empty()) << "no pointer shows its value";
    // The 60 x 200 area grown by 2 on each side, with the bottom one pixel short: 200 - 1 + 2 =
    // 201.
    EXPECT_EQ(d.indicatorRect(), (Rect{-2, -2, 62, 201}));
    const int w = std::max(textWidth("0.0"), textWidth("100.0"));
    // The widest end label and one text height come off the left. Half a text height, 11 / 2 = 5,
    // comes off each end, which gives top 3 and bottom 196; the tick extent then runs from 14 to
    // 185.
    EXPECT_EQ(d.scaleRect(), (Rect{-2 + w + kFh, -2 + kFh / 2, 60, 201 - kFh / 2}));
    EXPECT_EQ(d.tickExtent(),
              (Rect{d.scaleRect().left, d.scaleRect().top + kFh, 60, d.scaleRect().bottom - kFh}));
}

TEST_F(LinearScaleDrawerTest, ASquareAreaCountsAsVerticalAWideOneAsHorizontal) {
    d.draw({80, 81}); // indicator rectangle 84 x 84
    EXPECT_TRUE(d.vertical());
    // One row less tips the result. The comparison uses the enlarged indicator rectangle, so a
    // control that is itself square, 80 x 80, is horizontal.
    d.draw({80, 80}); // 84 wide, 83 high
    EXPECT_FALSE(d.vertical());
    d.draw({200, 60});
    EXPECT_FALSE(d.vertical());
    // Horizontal: room for the labels above; half of each end label inside the ends.
    const Rect s = d.scaleRect();
    // With a text height of 11 the top is 20. The bottom is 59, two pixels inside the indicator
    // rectangle's 60 - 1 + 2 = 61.
    EXPECT_EQ(s.top, -2 + 2 * kFh);
    EXPECT_EQ(s.bottom, 61 - 2);
    EXPECT_EQ(s.left, -2 + textWidth("0.0") / 2);
    EXPECT_EQ(s.right, 202 - textWidth("1.0") / 2);
}

TEST_F(LinearScaleDrawerTest, AShownPointerValueTakesOneTextLineAtTheBottom) {
    d.pointers[2]->setVisible(1);
    d.pointers[2]->setShowValue(true);
    d.draw({60, 200});
    EXPECT_EQ(d.valueRect(), (Rect{0, 200 - kFh, 60, 200}));
    // The value line starts at 200 - 11 = 189, and the usual -1 + 2 is applied to that edge,
    // giving 190.
    EXPECT_EQ(d.indicatorRect().bottom, 200 - kFh - 1 + 2);
    d.pointers[2]->setVisible(0);
    d.draw({60, 200});
    EXPECT_TRUE(d.valueRect().empty()) << "a hidden pointer shows no value";
}

TEST_F(LinearScaleDrawerTest, ZonesLieAtTheirEndsOfTheBand) {
    // The low zone covers 20% of the band and the high zone 30%. The unequal lengths make swapped
    // zones show up when the scale is inverted.
    d.scale->setAll(0, 10, 2, 7, false, false);
    // Inner ticks would put their own colour on the sampled pixels.
    d.major->setNumOfTicks(0);
    d.minor->setNumOfTicks(0);
    for (bool inverted : {false, true}) {
        d.scale->setInverted(inverted);
        const gfx::Bitmap p = d.draw({60, 200});
        const Rect r = d.tickExtent();
        const int len = r.bottom - r.top;
        const int x = r.left - kFh / 2;
        // The extent is 171 rows, so the casts cut 34.2 to 34 and 51.3 to 51. Samples lie one row
        // to either side of each boundary; the boundary row itself is left out because rounding
        // may give it either colour.
        const int lowPx = static_cast<int>(0.2 * len), highPx = static_cast<int>(0.3 * len);
        // Each zone's rows, from its end of the band (the end tick crosses the band at r.top).
        const auto zoneRow = [&](bool atTop, int i) {
            return atTop ? r.top + i : r.bottom - 1 - i;
        };
        const bool lowAtTop = inverted;
        EXPECT_EQ(p.colorAt(x, zoneRow(lowAtTop, 1)), kAlarm) << inverted;
        EXPECT_EQ(p.colorAt(x, zoneRow(lowAtTop, lowPx - 1)), kAlarm) << inverted;
        EXPECT_EQ(p.colorAt(x, zoneRow(lowAtTop, lowPx + 1)), kFace) << inverted;
        EXPECT_EQ(p.colorAt(x, zoneRow(!lowAtTop, 1)), kAlarm) << inverted;
        EXPECT_EQ(p.colorAt(x, zoneRow(!lowAtTop, highPx - 1)), kAlarm) << inverted;
        EXPECT_EQ(p.colorAt(x, zoneRow(!lowAtTop, highPx + 1)), kFace) << inverted;
        EXPECT_EQ(p.colorAt(x, (r.top + r.bottom) / 2), kFace) << inverted;
        EXPECT_EQ(p.colorAt(r.left, (r.top + r.bottom) / 2), kPaper) << "the band ends at r.left";
    }
}

TEST_F(LinearScaleDrawerTest, LimitsAtTheEndsDrawOnlyTheNormalBand) {
    d.minor->setNumOfTicks(0);
    // The limits still equal the scale ends, so both alarm zones have no length. The samples sit 1
    // and 3 rows inside each end, where alarm colour would appear first.
    const gfx::Bitmap p = d.draw({60, 200});
    const Rect r = d.tickExtent();
    for (int y : {r.top + 1, r.top + 3, r.bottom - 3, r.bottom - 1})
        EXPECT_EQ(p.colorAt(r.left - kFh / 2, y), kFace) << y;
}

TEST_F(LinearScaleDrawerTest, InvertedVerticalScalePutsTheMinimumLabelAtTheTop) {
    d.scale->setMinValue(-50.0f);
    d.major->setNumOfTicks(0);
    d.scale->setInverted(true);
    const gfx::Bitmap p = d.draw({80, 200}, Rect{10, 0, 80, 200});
    const Rect r = d.tickExtent();
    // Labels end two pixels left of the major ticks, so a label of width w starts at `right - w`.
    const int right = r.left - kFh - 2;
    // "-50.0" is wider than "1.0": ink reaches further left at the top than at the bottom.
    const int w = textWidth("-50.0");
    EXPECT_TRUE(inked(p, Rect{right - w, r.top - 6, right - w + 4, r.top + 6}));
    EXPECT_FALSE(inked(p, Rect{right - w, r.bottom - 6, right - w + 4, r.bottom + 6}));
}

TEST_F(LinearScaleDrawerTest, NoInnerTicksLeavesTheTwoEndTicks) {
    d.major->setNumOfTicks(0);
    d.minor->setNumOfTicks(0);
    const gfx::Bitmap p = d.draw({60, 200});
    const Rect r = d.tickExtent();
    int ticks = 0;
    // Scans one row past each end and counts every hit, so a stray tick between the ends fails the
    // test even when both end ticks are in place.
    for (int y = r.top - 1; y <= r.bottom + 1; ++y)
        if (p.colorAt(r.left - kFh + 1, y) == kTickRed) ++ticks;
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(p.colorAt(r.left - kFh + 1, r.top), kTickRed);
    EXPECT_EQ(p.colorAt(r.left - kFh + 1, r.bottom), kTickRed);
}

TEST_F(LinearScaleDrawerTest, WideLabelOnANarrowControlLeavesAnEmptyScaleNeverANegativeOne) {
    d.major->setLabel(1, "a very long custom label");
    d.draw({40, 200});
    // The label needs more than the 40 pixels available. The left edge stops at the right edge,
    // leaving zero width instead of crossing it.
    EXPECT_EQ(d.scaleRect().left, d.scaleRect().right);
    d.draw({300, 20}); // horizontal, end labels wider than the control
    d.major->setLabel(0, std::string(31, 'W'));
    d.draw({30, 20});
    EXPECT_LE(d.scaleRect().left, d.scaleRect().right);
}

TEST_F(LinearScaleDrawerTest, LogScaleSpacesDecadesEvenlyAndMinorTicksAtTheirLogarithms) {
    d.scale->setAll(1, 1000, 1, 1000, false, true);
    // Two inner major ticks plus the two end ticks split 1 to 1000 into three decades, and eight
    // minor ticks mark 2 to 9 times the start of each.
    d.major->setTickCountQuietly(2);
    d.minor->setTickCountQuietly(8);
    d.minor->setPenColor(0x00FF00);
    const gfx::Bitmap p = d.draw({60, 200});
    const Rect r = d.tickExtent();
    const float step = static_cast<float>(r.bottom - r.top) / 3.0f;
    for (int k = 0; k <= 3; ++k)
        EXPECT_EQ(p.colorAt(r.left - kFh + 1, static_cast<int>(r.top + k * step)), kTickRed) << k;
    // Lowest decade (bottom interval): 2, 5 and 9 times its start.
    const float bottomStart = r.top + 2 * step;
    for (int j : {1, 4, 8}) {
        // Values grow upwards, so the logarithm is taken from the top of the interval. For j = 1
        // (value 2) with a step of 57: 128 + (1 - 0.301) * 57 = 167.8, which is row 167.
        const int y = static_cast<int>(bottomStart + (1.0f - std::log10(j + 1.0f)) * step);
        EXPECT_EQ(p.colorAt(r.left - 1, y), 0x00FF00u) << j;
    }
    // Labels 1.0, 10.0, 100.0, 1000.0: the top label is the widest.
    const int right = r.left - kFh - 2;
    // The strip lies between the left edges of "1000.0" and "100.0", so only the widest label can
    // put ink there.
    EXPECT_TRUE(inked(
        p, Rect{right - textWidth("1000.0"), r.top - 5, right - textWidth("100.0"), r.top + 5}));
}

TEST_F(LinearScaleDrawerTest, RestoresTheSurfaceState) {
    gfx::Bitmap picture(60, 200);
    gfx::Surface surface(picture);
    const gfx::Pen pen = gfx::createPen(gfx::PS_DOT, 1, 0x123456);
    surface.selectPen(pen);
    const gfx::FontPtr font = gfx::Font::create(gfx::FontDescription{"Arial", 14.0});
    surface.selectFont(font);
    surface.setTextColor(0x654321);
    // Pen, font and text colour must come back as selected above. No clip was set beforehand, so
    // none may remain.
    d.drawScale(surface, picture.bounds());
    EXPECT_EQ(surface.pen(), pen);
    EXPECT_EQ(surface.font(), font);
    EXPECT_EQ(surface.textColor(), 0x654321u);
    EXPECT_FALSE(surface.clipRegion().has_value());
}

} // namespace
} // namespace korvex::objects::testing
