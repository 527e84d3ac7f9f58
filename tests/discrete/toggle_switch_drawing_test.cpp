/*
 * Checks the toggle switch's picture pixel by pixel, and how a stored switch comes back.
 * Off-screen tests set properties, render at a chosen size and then sample colours at points
 * worked out from the layout, or ask for the lever region that goes with the picture. Window tests
 * show that a flip redraws in place and moves that region, which also decides where a click
 * counts. The load tests compare the reported and the shown state, since both must agree after
 * loading.
 */
#include "discrete_fixture.h"

#include "core/control/offscreen_render.h"
#include "core/gfx/system_colors.h"
#include "core/persist/property_bag.h"
#include "discrete/toggle_switch.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using discrete::CToggleSwCtrl;

class ToggleSwitchDrawingTest : public ::testing::Test,
                                protected DiscreteFixture<CToggleSwCtrl> {
protected:
    gfx::Bitmap render(gfx::Size size, const std::string& name) {
        // The size varies by test, and sample points hold for one size only; changing a size means
        // working out its points again.
        gfx::Bitmap picture = control::renderControl(*control, size);
        keepPicture(picture, name);
        return picture;
    }
};

// 36 x 63: rc = (4, 4, 32, 59); socket square (4, 17, 32, 45) shrunk by 9: S = (13, 26, 23, 36),
// cx 18, cy 31, q 2; e = 55 / 8 = 6.
TEST_F(ToggleSwitchDrawingTest, VerticalLeverPointsDownWhenOffAndUpWhenOn) {
    control->put("ColorOff", 0x0000FF); // red
    control->put("ColorOn", 0xFF0000);  // blue
    gfx::Bitmap off = render({36, 63}, "switch_vertical_off");
    EXPECT_EQ(off.colorAt(18, 42), 0x0000FFu) << "body below the socket in ColorOff";
    // Red is the low byte: 0xFF - 0x40 = 0xBF. When off, the body has the full colour and the end
    // the darker one; when on, it is the other way round.
    EXPECT_EQ(off.colorAt(18, 56), 0x0000BFu) << "end: ColorOff lowered by 64";
    EXPECT_EQ(off.colorAt(18, 10), gfx::sysColor(gfx::COLOR_BTNFACE)) << "nothing above";
    // The box begins at the socket's centre line, y = 31, and ends at 58, one short of rc.bottom;
    // its sides lie one pixel inside rc, at 5 and 31.
    EXPECT_EQ(control->leverRegion().boundingBox(), (gfx::Rect{5, 31, 31, 58}));

    control->put("Value", 1);
    gfx::Bitmap on = render({36, 63}, "switch_vertical_on");
    EXPECT_EQ(on.colorAt(18, 20), 0xBF0000u) << "body above the socket: ColorOn lowered by 64";
    EXPECT_EQ(on.colorAt(18, 6), 0xFF0000u) << "end in ColorOn";
    EXPECT_EQ(control->leverRegion().boundingBox().top, 4) << "the tip reaches rc.top";
}

TEST_F(ToggleSwitchDrawingTest, HorizontalOnPointsLeftWithTheOnLabelAtTheBottom) {
    control->put("Style", 1);
    control->put("Value", 1);
    control->onLabel().setText("ON");
    control->onLabel().setColor(0x00FF00);
    // With the same 4-pixel margin, rc is (4, 4, 76, 36) here. That puts the lever's tip at 4 + 1
    // = 5 and the label's lowest rows just above 36.
    gfx::Bitmap on = render({80, 40}, "switch_horizontal_on");
    const gfx::Rect lever = control->leverRegion().boundingBox();
    EXPECT_EQ(lever.left, 5) << "xTip := rc.left + 1";
    EXPECT_LT(lever.right, 42);
    int greenRows = 0;
    int lowestGreen = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (on.colorAt(x, y) == 0x00FF00u) {
                lowestGreen = std::max(lowestGreen, y);
                // Goes up once for each green pixel, so it shows that text was drawn at all;
                // lowestGreen shows where.
                ++greenRows;
            }
    EXPECT_GT(greenRows, 0);
    EXPECT_GE(lowestGreen, 30) << "the on label sits at the bottom of rc";
}

TEST_F(ToggleSwitchDrawingTest, RaisedSocketEdges) {
    gfx::Bitmap off = render({36, 63}, "switch_socket");
    // The socket disc S = (13, 26, 23, 36): highlight above-left, shadow below-right.
    EXPECT_EQ(off.colorAt(18, 25), gfx::sysColor(gfx::COLOR_BTNHIGHLIGHT));
    // The disc's right side is exclusive, so column 23 is the first one outside it, just as row 25
    // lies directly above its top at 26.
    EXPECT_EQ(off.colorAt(23, 31), gfx::sysColor(gfx::COLOR_BTNSHADOW));
}

TEST_F(ToggleSwitchDrawingTest, DisabledCaptionIsGreyOverAWhiteShadow) {
    // On black, a nonzero pixel inside the scanned band counts as caption ink, and the white copy
    // stands out from the grey text.
    control->put("BackColor", 0x000000);
    control->put("Caption", "Pump");
    Ref<Dispatch> font = control->get("Font").dispatch();
    font->put("Size", 16.0); // stems wide enough to be fully covered
    font->put("Bold", true);
    control->put("Enabled", false);
    gfx::Bitmap picture = render({60, 80}, "switch_disabled");
    const gfx::Color grey = gfx::sysColor(gfx::COLOR_GRAYTEXT);
    int greyPixels = 0;
    int whitePixels = 0;
    gfx::Rect ink{60, 25, 0, 0}; // every pixel the caption touched
    // The scan stops at row 25 to stay in the caption's band; the switch is off, so its lever
    // points down, away from the text.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 60; ++x) {
            const gfx::Color c = picture.colorAt(x, y);
            greyPixels += c == grey;
            whitePixels += c == 0xFFFFFFu;
            if (c != 0) ink = {std::min(ink.left, x), std::min(ink.top, y),
                               std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
        }
    EXPECT_GT(greyPixels, 20);
    EXPECT_GT(whitePixels, 10);
    // The white copy lies one pixel right and down: the caption's top row and left column hold
    // only the grey text.
    for (int x = ink.left; x < ink.right; ++x) EXPECT_NE(picture.colorAt(x, ink.top), 0xFFFFFFu);
    for (int y = ink.top; y < ink.bottom; ++y) EXPECT_NE(picture.colorAt(ink.left, y), 0xFFFFFFu);

    control->put("Enabled", true);
    // Yellow differs from white, so an exactly white pixel could not come from the text colour
    // itself.
    control->put("ForeColor", 0x00FFFF);
    gfx::Bitmap enabled = render({60, 80}, "switch_enabled_caption");
    int white = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 60; ++x) white += enabled.colorAt(x, y) == 0xFFFFFFu;
    EXPECT_EQ(white, 0) << "enabled: once, in ForeColor";
}

TEST_F(ToggleSwitchDrawingTest, FlipRedrawsTheSwitchInPlaceOnTheWindow) {
    showInWindow({36, 63});
    EXPECT_EQ(control->switchRect(), (gfx::Rect{2, 2, 34, 61}));
    control->put("ColorOn", 0xFF0000);
    // Brings the window up to date first, so that needsPaint() after the flip speaks for the flip
    // alone.
    repaint();
    control->put("Value", 1);
    EXPECT_FALSE(win->needsPaint()) << "drawn in place";
    EXPECT_EQ(at(18, 6), 0xFF0000u);
    EXPECT_TRUE(control->leverRegion().contains({18, 6})) << "the region follows the lever";
    keepPicture(win->clientPixels(), "switch_window_on");
}

TEST_F(ToggleSwitchDrawingTest, StoredOnSwitchLoadsOnAndOneClickTurnsItOff) {
    control->put("Value", 1);
    persist::PropertyBag bag;
    control->save(bag);
    EXPECT_TRUE(bag.contains("Value"));

    Ref<CToggleSwCtrl> loaded = makeRef<CToggleSwCtrl>();
    loaded->load(persist::PropertyBag::fromJson(bag.toJson()));
    EXPECT_TRUE(loaded->value());
    EXPECT_TRUE(loaded->shownState());
    // Replaces the fixture's control before the window is set up, so that the loaded switch is the
    // one shown and clicked.
    control = loaded;
    showInWindow({36, 63});
    const gfx::Rect lever = control->leverRegion().boundingBox();
    // The switch is on and its lever points up, so three pixels below the region's top is near the
    // tip. One click must be enough, which needs the loaded value and the shown state to agree.
    desktop.click(win->clientToScreen({(lever.left + lever.right) / 2, lever.top + 3}));
    EXPECT_FALSE(control->value());
}

TEST_F(ToggleSwitchDrawingTest, LoadCorrections) {
    // The tuple holds the expected style, value and border style. _Version keeps the major number
    // in the high word: 131072 is 2 * 65536 and its Value is ignored, while 196608 is 3 * 65536
    // and its Value counts. Border styles 7 and -2 both become 1.
    const std::pair<const char*, std::tuple<bool, bool, int>> cases[] = {
        {R"({"Style": 1, "Value": true, "BorderStyle": 7})", {true, true, 1}},
        {R"({"_Version": 131072, "Value": true})", {false, false, 0}}, // before version 3
        {R"({"_Version": 196608, "Value": true, "BorderStyle": -2})", {false, true, 1}},
    };
    for (const auto& [json, expected] : cases) {
        Ref<CToggleSwCtrl> c = makeRef<CToggleSwCtrl>();
        c->load(persist::PropertyBag::fromJson(json));
        EXPECT_EQ(c->style(), std::get<0>(expected)) << json;
        EXPECT_EQ(c->value(), std::get<1>(expected)) << json;
        EXPECT_EQ(c->shownState(), std::get<1>(expected)) << json;
        EXPECT_EQ(c->borderStyle(), std::get<2>(expected)) << json;
    }
    Ref<CToggleSwCtrl> c = makeRef<CToggleSwCtrl>();
    // An empty object makes each property take its load default: red for on and green for off,
    // where a newly made switch has two greys.
    c->load(persist::PropertyBag::fromJson("{}"));
    EXPECT_EQ(c->colorOn(), 0xFFu) << "the stored defaults differ from the reset colours";
    EXPECT_EQ(c->colorOff(), 0xFF00u);
}

} // namespace
} // namespace korvex::testing
