/*
 * Renders the analog meter to a bitmap, or paints it on a window of a simulated desktop, and
 * probes single pixels for the expected colours. The probe points come from the control's own
 * centre and radius, so each test draws first and reads the layout afterwards. On the default dial
 * the sweep starts at 220 degrees, passes 180 and 90 (straight up) and ends at 320, which makes
 * 260 degrees with the gap at the bottom.
 */
#include "gauge_fixture.h"
#include "gauges/analog_meter.h"

#include "core/window/desktop.h"
#include "objects/dial_geometry.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using gauges::CAnalogMeterCtrl;
using gfx::Color;
using gfx::Point;

constexpr Color kFace = 0xC0C0C0;
// Red is the low byte of a colour and blue the high one, so 0x0000FF below is pure red.
constexpr Color kDarkRed = 0x0000AA;
constexpr Color kGreen = 0x00FF00;
// Sets the distances of the scale ring: with R = 37, kFh / 2 is 5 in integers, so the zones are
// probed at radius 42, the ticks at 44 and the outline at 48.
constexpr int kFh = 11;

// Accepts the colour in the pixel itself or its eight neighbours, which absorbs rounding in at().
// A negative check is stricter for the same reason: none of the nine may match.
bool near(const gfx::Bitmap& picture, Point p, Color c) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (picture.colorAt(p.x + dx, p.y + dy) == c) return true;
    return false;
}

class AnalogMeterDrawingTest : public ::testing::Test, protected GaugeFixture<CAnalogMeterCtrl> {
protected:
    Point at(double radius, int degrees) const {
        return objects::pointOnDial({control->centreX(), control->centreY()}, radius, degrees);
    }
    Color colorAt(const gfx::Bitmap& p, Point q) const { return p.colorAt(q.x, q.y); }
};

TEST_F(AnalogMeterDrawingTest, NewMeterIsA260DegreeDialWithOutlinedZones) {
    const gfx::Bitmap p = render({135, 122});
    keep(p, "analogmeter_new");
    ASSERT_TRUE(control->layoutValid());
    EXPECT_EQ((Point{control->centreX(), control->centreY()}), (Point{68, 61}));
    EXPECT_EQ(control->radius(), 37);
    const int R = control->radius();
    // Five major ticks, 260 / 4 = 65 degrees apart: 220, 155, 90, 25 and -40, which is 320.
    for (int a : {220, 155, 90, 25, 320})
        EXPECT_TRUE(near(p, at(R + kFh / 2 + 2, a), 0x0000FF)) << a;
    // The value -8 lies a tenth of the way along the sweep, at 220 - 26 = 194 degrees, so 200 is
    // still in the low zone.
    EXPECT_TRUE(near(p, at(R + kFh / 2, 200), 0x8080FF)) << "low zone below -8";
    EXPECT_TRUE(near(p, at(R + kFh / 2, 120), 0xDCE6F0)) << "normal zone";
    EXPECT_TRUE(near(p, at(R + kFh, 135), 0)) << "outer outline";
    EXPECT_FALSE(near(p, at(R + kFh, 270), 0)) << "no outline over the gap";
    EXPECT_TRUE(near(p, at(R * 0.5, 90), kDarkRed)) << "needle 0 at 0.0 points straight up";
}

TEST_F(AnalogMeterDrawingTest, NeedlesAreClampedAndTheLowerSlotDrawnLast) {
    control->pointer(0).setValue(50.0f);
    gfx::Bitmap p = render({135, 122});
    const int R = control->radius();
    EXPECT_TRUE(near(p, at(R * 0.5, 320), kDarkRed)) << "beyond MaxValue: at MaxAngle";
    EXPECT_FALSE(near(p, at(R * 0.5, 90), kDarkRed));

    // Both needles get the same value and so the same angle; the colour that remains shows which
    // was drawn last.
    control->pointer(0).setValue(5.0f);
    control->pointer(1).setVisible(1);
    control->pointer(1).setColor(kGreen);
    control->pointer(1).setValue(5.0f);
    p = render({135, 122});
    const int a = control->angleOf(5.0f);
    EXPECT_TRUE(near(p, at(R * 0.5, a), kDarkRed)) << "pointer 0 over pointer 1";
    EXPECT_FALSE(near(p, at(R * 0.5, a), kGreen));
}

TEST_F(AnalogMeterDrawingTest, NeedleStylesFromTheCentre) {
    const int a = 90;
    control->pointer(0).setStyle(objects::kPointerFillToMin);
    gfx::Bitmap p = render({135, 122});
    keep(p, "analogmeter_fill");
    const int R = control->radius();
    EXPECT_EQ(colorAt(p, at(R - 5, 180)), kDarkRed) << "the sector from MinAngle to the value";
    // R / 8 is 4 pixels, inside the inner edge of the ring that the fill covers.
    EXPECT_EQ(colorAt(p, at(R / 8, 180)), kFace) << "only in the needle ring";
    EXPECT_EQ(colorAt(p, at(R - 5, 60)), kFace);

    control->pointer(0).setStyle(objects::kPointerThin);
    p = render({135, 122});
    EXPECT_EQ(colorAt(p, at(R * 0.7, a)), kDarkRed);
    EXPECT_EQ(colorAt(p, at(R / 8 - 1, 200)), kDarkRed) << "the hub";
    // 270 degrees is directly opposite the needle at 90, where a tail would show.
    EXPECT_EQ(colorAt(p, at(R * 0.4, 270)), kFace) << "no tail";

    control->pointer(0).setStyle(objects::kPointerLong);
    p = render({135, 122});
    EXPECT_EQ(colorAt(p, at(R * 0.3, 270)), kDarkRed) << "a long needle has a tail";
}

TEST_F(AnalogMeterDrawingTest, TooSmallForTheDialDrawsBackgroundOnly) {
    control->pointer(0).setShowValue(true);
    const gfx::Bitmap p = render({135, 40});
    EXPECT_FALSE(control->layoutValid());
    for (int x = 0; x < 135; x += 7)
        EXPECT_EQ(p.colorAt(x, 14), kFace) << x;
}

class AnalogMeterWindowTest : public AnalogMeterDrawingTest {
protected:
    void SetUp() override {
        window::WindowCreation creation;
        creation.rect = {0, 0, 135, 122};
        win = &desktop.createWindow(creation);
        // The class cursor is set before the control is attached, so that the attachment has
        // something to clear.
        desktop.setClassCursor(creation.className, window::Cursor{});
        control->attachWindow(win);
        desktop.paintInvalidWindows();
    }
    // The desktop is a member of this class and is destroyed before the base that holds the
    // control, so the control has to let go of the window first.
    void TearDown() override { control->attachWindow(nullptr); }
    window::Desktop desktop{gfx::Size{135, 122}};
    window::Window* win = nullptr;
};

TEST_F(AnalogMeterWindowTest, WindowCreationClearsTheClassCursor) {
    EXPECT_FALSE(win->classCursor().has_value());
}

TEST_F(AnalogMeterWindowTest, RadiusAndCentreRepaintAtOnceAndReadBackTheLayout) {
    std::vector<DispId> changed;
    control->setPropertyChangedListener([&](DispId d) { changed.push_back(d); });
    control->put("Radius", std::int16_t{30});
    EXPECT_EQ(control->get("Radius"), Variant(std::int16_t{30}));
    // -1 asks for automatic fitting; reading the property back gives the radius in use, not the
    // -1.
    control->put("Radius", std::int16_t{-1});
    EXPECT_EQ(control->get("Radius"), Variant(std::int16_t{37})) << "the fitted radius";
    control->put("CenterX", std::int16_t{0});
    EXPECT_EQ(control->get("CenterX"), Variant(std::int16_t{0}));
    // Radius has DispId 5 and CenterX 6; each put notifies once, the return to -1 included.
    EXPECT_EQ(changed, (std::vector<DispId>{5, 5, 6}));
    EXPECT_TRUE(control->isModified());
}

TEST_F(AnalogMeterWindowTest, AValueChangeRedrawsTheNeedlesWithoutInvalidating) {
    const int invalidations = control->invalidationCount();
    const int R = control->radius();
    const Point up = at(R * 0.5, 90), right = at(R * 0.5, 320);
    EXPECT_TRUE(near(win->clientPixels(), up, kDarkRed));
    control->pointer(0).setValue(10.0f);
    EXPECT_EQ(control->invalidationCount(), invalidations);
    // The window's pixels are read without another paint pass, so the needle must already have
    // been drawn by setValue.
    EXPECT_TRUE(near(win->clientPixels(), right, kDarkRed));
    EXPECT_FALSE(near(win->clientPixels(), up, kDarkRed));
    EXPECT_TRUE(near(win->clientPixels(), at(R + kFh / 2 + 2, 90), 0x0000FF))
        << "the scale around the needles stays";
}

} // namespace
} // namespace korvex::testing
