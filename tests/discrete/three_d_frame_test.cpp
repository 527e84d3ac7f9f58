/*
 * Checks the frame control's defaults, where it draws its caption and inner border, which values
 * it refuses and what it saves and loads. The drawing tests set properties, render a 120 x 80
 * picture and compare either the reported rectangle or single pixels with system colours. Direct
 * writes and loading treat bad values differently: a write throws and keeps the old value, while a
 * load replaces the value and carries on.
 */
#include "discrete_fixture.h"

#include "core/control/offscreen_render.h"
#include "core/gfx/system_colors.h"
#include "core/persist/property_bag.h"
#include "discrete/three_d_frame.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using discrete::CThreeDframeCtrl;

class ThreeDframeTest : public ::testing::Test, protected DiscreteFixture<CThreeDframeCtrl> {
protected:
    gfx::Bitmap render(const std::string& name) {
        // The size is fixed because the expected insets, sample points and caption centres in the
        // tests are worked out for 120 x 80.
        gfx::Bitmap picture = control::renderControl(*control, {120, 80});
        keepPicture(picture, name);
        return picture;
    }
};

TEST_F(ThreeDframeTest, NewFrameHasACentredCaptionAndNoInnerBorder) {
    EXPECT_EQ(control->captionPosition(), 1);
    EXPECT_EQ(control->insideBorder(), 0);
    EXPECT_EQ(control->captionPositionDisplayString(), "1 - Top center");
    EXPECT_EQ(control->insideBorderDisplayString(), "0 - None");
    EXPECT_FALSE(control->idOfName("ControlIn")) << "no block members";
    EXPECT_FALSE(control->idOfName("DoClick"));
    EXPECT_TRUE(control->eventInfo().events().empty()) << "no events, not even the stock ones";
}

// (caption, InsideBorder) -> the inner border's inset from every edge.
TEST_F(ThreeDframeTest, InnerBorderRunsInsideTheCaptionBand) {
    const std::tuple<const char*, int, int> cases[] = {
        {"", 4, 3},        // sunken, no caption: 3 pixels inside
        {"Group", 2, 14},  // etched, 8-point caption (lfHeight -11): 11 + 3
        {"Group", 3, 14},
    };
    for (const auto& [caption, border, inset] : cases) {
        control->put("Caption", caption);
        control->put("InsideBorder", border);
        // Rendered before the rectangle is read, so that it belongs to this size. An inset of 14
        // gives (14, 14, 106, 66), an inset of 3 gives (3, 3, 117, 77).
        render("frame_border_" + std::to_string(border));
        EXPECT_EQ(control->insideBorderRect(), (gfx::Rect{inset, inset, 120 - inset, 80 - inset}))
            << caption << " " << border;
    }
    // The last case left "Group" in place; without a caption the border is back at 3 pixels from
    // the edge.
    control->put("Caption", "");
    control->put("InsideBorder", 4);
    gfx::Bitmap sunken = render("frame_sunken");
    EXPECT_EQ(sunken.colorAt(3, 40), gfx::sysColor(gfx::COLOR_BTNSHADOW)) << "sunken: dark left";
    EXPECT_EQ(sunken.colorAt(2, 40), gfx::sysColor(gfx::COLOR_BTNFACE)) << "nothing outside";
    // The rectangle is (3, 3, 117, 77) and its right side is exclusive, so 116 is the last column
    // of the border.
    EXPECT_EQ(sunken.colorAt(116, 40), gfx::sysColor(gfx::COLOR_BTNHIGHLIGHT)) << "light right";
}

TEST_F(ThreeDframeTest, BumpIsARaisedBorderWithASunkenOneInside) {
    control->put("InsideBorder", 1);
    gfx::Bitmap bump = render("frame_bump");
    EXPECT_EQ(bump.colorAt(4, 40), gfx::sysColor(gfx::COLOR_BTNHIGHLIGHT)) << "raised: light left";
    // The raised border starts at column 3 and is two pixels wide, so the sunken one starts at 3 +
    // 2 = 5.
    EXPECT_EQ(bump.colorAt(5, 40), gfx::sysColor(gfx::COLOR_BTNSHADOW)) << "sunken 2 inside";
}

TEST_F(ThreeDframeTest, CaptionPositions) {
    control->put("Caption", "Group");
    control->put("ForeColor", 0x0000FF);
    for (int position = 0; position < 6; ++position) {
        control->put("CaptionPosition", position);
        gfx::Bitmap p = render("frame_caption_" + std::to_string(position));
        // Starts inside out, so the first differing pixel sets all four sides; if none differs,
        // the rectangle stays empty and the ASSERT below stops the test.
        gfx::Rect ink{120, 80, 0, 0};
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                if (p.colorAt(x, y) != gfx::sysColor(gfx::COLOR_BTNFACE))
                    ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                           std::max(ink.bottom, y + 1)};
        // Positions count left, centre, right along the top, then along the bottom: 5 gives column
        // 2 and bottom, the lower right corner.
        const int column = position % 3;
        const bool bottom = position >= 3;
        ASSERT_FALSE(ink.empty()) << position;
        const int middle = (ink.left + ink.right) / 2;
        // A caption 30 pixels wide should be centred near 15, 60 or 105, depending on the column.
        const int expectedMiddle[] = {ink.width() / 2, 60, 120 - ink.width() / 2};
        EXPECT_NEAR(middle, expectedMiddle[column], 3) << position;
        // Accepts a gap of 0 to 4 pixels between the text and the nearer edge.
        EXPECT_NEAR(bottom ? 80 - ink.bottom : ink.top, 2, 2) << position;
    }
}

TEST_F(ThreeDframeTest, RefusedValuesAreAlwaysRaised) {
    const std::tuple<const char*, int, unsigned> cases[] = {
        {"CaptionPosition", 6, 102}, {"CaptionPosition", -1, 102},
        {"InsideBorder", 5, 101},    {"BorderStyle", 5, 101},
    };
    for (const auto& [name, value, message] : cases) {
        try {
            control->put(name, value);
            // ADD_FAILURE does not return, so the remaining cases still run when one value is
            // accepted.
            ADD_FAILURE() << name << " " << value;
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.scode(), CTL_E_INVALIDPROPERTYVALUE);
            EXPECT_EQ(e.helpContext(), message);
        }
    }
    EXPECT_EQ(control->captionPosition(), 1);
    EXPECT_EQ(control->insideBorder(), 0);
}

TEST_F(ThreeDframeTest, PersistenceAndLoadCorrections) {
    control->put("CaptionPosition", 5);
    control->put("InsideBorder", 2);
    persist::PropertyBag bag;
    control->save(bag);
    EXPECT_FALSE(bag.contains("Enabled"));
    Ref<CThreeDframeCtrl> loaded = makeRef<CThreeDframeCtrl>();
    // Going through JSON text checks that the values survive as text and not just inside the bag.
    loaded->load(persist::PropertyBag::fromJson(bag.toJson()));
    EXPECT_EQ(loaded->captionPosition(), 5);
    EXPECT_EQ(loaded->insideBorder(), 2);

    // Loaded into a frame that holds 5 and 2, so the results show replacement and not leftovers.
    // InsideBorder is corrected to 1, not to the 0 of a new frame.
    loaded->load(persist::PropertyBag::fromJson(
        R"({"CaptionPosition": 9, "InsideBorder": 7, "BorderStyle": 6})"));
    EXPECT_EQ(loaded->captionPosition(), 1);
    EXPECT_EQ(loaded->insideBorder(), 1);
    EXPECT_EQ(loaded->borderStyle(), 1);
}

} // namespace
} // namespace korvex::testing
