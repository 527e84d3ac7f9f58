/*
 * Renders a digital meter at fixed sizes and probes single pixels to learn which segment bars,
 * points and face colours were drawn. The probe positions hold only for the layout worked out for
 * that size, so some tests also assert displayRect, which shows whether a failure lies in the
 * layout or in the segments. Offscreen rendering gives a fresh picture per call. The last test
 * uses a desktop window instead, because drawing over an earlier picture cannot be seen offscreen.
 */
#include "discrete_fixture.h"

#include "core/control/offscreen_render.h"
#include "discrete/dvm.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using discrete::CDVMCtrl;

class DvmDrawingTest : public ::testing::Test, protected DiscreteFixture<CDVMCtrl> {
protected:
    gfx::Bitmap render(gfx::Size size, const std::string& name) {
        gfx::Bitmap picture = control::renderControl(*control, size);
        keepPicture(picture, name);
        return picture;
    }
    static constexpr gfx::Color kGreen = 0x00FF00;
};

// 131 x 62 with the unit line: digits in (0, 2, 131, 49), cells 32 wide; cell 0's segments in
// (4, 4, 28, 47) with t = 4, R = 24, my = 25.
TEST_F(DvmDrawingTest, SegmentsOfOnePointFive) {
    // At the default Resolution of 3 this reading becomes the cells 1 with point, 5, 0, 0, so cell
    // 0 and cell 1 are both filled.
    control->put("Value", 1.5f);
    gfx::Bitmap p = render({131, 62}, "dvm_1_5");
    EXPECT_EQ(control->displayRect(), (gfx::Rect{0, 2, 131, 49}));
    // Cell 0: "1" with the point.
    EXPECT_EQ(p.colorAt(22, 15), kGreen) << "upper right";
    EXPECT_EQ(p.colorAt(22, 36), kGreen) << "lower right";
    EXPECT_EQ(p.colorAt(14, 5), 0u) << "no top bar on a 1";
    EXPECT_EQ(p.colorAt(6, 15), 0u) << "no upper left on a 1";
    EXPECT_EQ(p.colorAt(29, 45), kGreen) << "the point right of the digit";
    // Cell 1: "5" (segments 1 6 7 3 4).
    const int x = 32;
    // The offsets are those of cell 0 moved right by one cell width: the top bar is probed at (46,
    // 5).
    EXPECT_EQ(p.colorAt(x + 14, 5), kGreen) << "top";
    EXPECT_EQ(p.colorAt(x + 6, 15), kGreen) << "upper left";
    EXPECT_EQ(p.colorAt(x + 22, 15), 0u) << "no upper right";
    EXPECT_EQ(p.colorAt(x + 14, 25), kGreen) << "middle";
    EXPECT_EQ(p.colorAt(x + 6, 36), 0u) << "no lower left";
    EXPECT_EQ(p.colorAt(x + 22, 36), kGreen) << "lower right";
    EXPECT_EQ(p.colorAt(x + 14, 45), kGreen) << "bottom";
    EXPECT_EQ(p.colorAt(x + 29, 45), 0u) << "no point after the 5";
}

TEST_F(DvmDrawingTest, NegativeReadingHasTheMinusBarInTheFirstCell) {
    // The sign takes no cell of its own: the bar is lit in the same cell as the 1.
    control->put("Value", -1.234f);
    gfx::Bitmap p = render({131, 62}, "dvm_minus_1_234");
    EXPECT_EQ(p.colorAt(12, 25), kGreen) << "minus bar in cell 0";
    EXPECT_EQ(p.colorAt(22, 15), kGreen) << "and the 1";
    control->put("Value", 1.234f);
    // The same digits without the sign must leave this pixel dark, which proves that the bar came
    // from the sign and not from the digit.
    EXPECT_EQ(render({131, 62}, "dvm_1_234").colorAt(12, 25), 0u);

    // Nothing is probed here; the wider layout is only run through and its picture kept on
    // request.
    control->put("Resolution", 6);
    control->put("Value", -12.5f);
    render({200, 62}, "dvm_6_digits_negative");
}

TEST_F(DvmDrawingTest, LowAlarmFaceAndMessageLine) {
    control->put("LowAlarmColor", 0x000080);
    control->put("LowAlarmMessage", "LOW");
    control->put("Caption", "Supply");
    // Below the default low limit of -10, so the low alarm's colour and message apply.
    control->put("Value", -11.0f);
    gfx::Bitmap p = render({131, 80}, "dvm_low_alarm");
    EXPECT_EQ(p.colorAt(1, 40), 0x000080u) << "the whole face in LowAlarmColor";
    // Caption 11 + 2, message and unit lines 13 each: digits in (0, 13, 131, 54).
    EXPECT_EQ(control->displayRect(), (gfx::Rect{0, 13, 131, 54}));
    // Counts the pixels in rows top to bottom - 1 that differ from the alarm face, whatever their
    // colour.
    auto greenRows = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 131; ++x) n += p.colorAt(x, y) != 0x000080u;
        return n;
    };
    // The message takes the last 13 of the 80 rows, hence 67.
    EXPECT_GT(greenRows(67, 80), 10) << "the message at the bottom";

    // Back between the limits the face is black again, but the digits must not move when the
    // message goes.
    control->put("Value", 0.0f);
    gfx::Bitmap normal = render({131, 80}, "dvm_normal_reserved");
    EXPECT_EQ(normal.colorAt(1, 40), 0u);
    EXPECT_EQ(control->displayRect(), (gfx::Rect{0, 13, 131, 54})) << "the line stays reserved";
}

TEST_F(DvmDrawingTest, ReadingInTheSameZoneIsDrawnInPlace) {
    control->put("BorderStyle", 0); // the client area keeps the 131 x 62 geometry
    showInWindow({131, 62});
    // Both the initial 0 and 8 lie between the limits, so the window must be up to date without a
    // further paint.
    control->put("Value", 8.0f);
    EXPECT_FALSE(win->needsPaint());
    EXPECT_EQ(at(6, 36), 0u) << "cell 0 stays blank before an 8";
    EXPECT_EQ(at(32 + 6, 36), kGreen) << "the 8's lower left segment in cell 1";
    EXPECT_EQ(at(32 + 29, 45), kGreen) << "with the point";
}

} // namespace
} // namespace korvex::testing
