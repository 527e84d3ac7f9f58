/*
 * Drives the general property page through its fields and compares what the controls hold
 * afterwards. Controls are made before the page is opened, because the fixture gives a frame the
 * controls made so far. Edits wait in the page until frame->apply() writes them, so the tests
 * apply before they look for new values in a control. Answers for the colour and font dialogs are
 * set before opening too.
 */
#include "page_fixture.h"

#include "core/automation/font.h"
#include "pages/page_renderer.h"

namespace korvex::testing {
namespace {

using namespace resources;

using GeneralPageTest = PageFixture;

// Two controls share the page. Where their values differ, a text field shows nothing and a list
// has selection -1.
TEST_F(GeneralPageTest, DifferentCaptionsShowEmptyAndStayUntouched) {
    auto a = make("KORVEX.LedCtrl"), b = make("KORVEX.LedCtrl", "C2");
    a->setCaption("Pump");
    b->setCaption("Valve");
    b->setBorderStyle(2);
    pages::PropertyPage& page = openPage("Korvex.CPropPageGeneral");
    EXPECT_EQ(page.field(kIdCaption).text, "");
    EXPECT_EQ(page.field(kIdBorder).selection, -1); // they disagree

    // Applying another field must leave the differing ones alone: if the page wrote back what it
    // shows, the empty text would replace both Pump and Valve.
    ASSERT_TRUE(page.setCheck(kIdEnabled, false));
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(a->caption(), "Pump");
    EXPECT_EQ(b->caption(), "Valve");
    EXPECT_EQ(b->borderStyle(), 2);
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(b->enabled());

    // Once the user edits a field that differed, its new value goes to both controls.
    ASSERT_TRUE(page.enterText(kIdCaption, "Both"));
    ASSERT_TRUE(page.select(kIdBorder, 3));
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(a->caption(), "Both");
    EXPECT_EQ(b->caption(), "Both");
    EXPECT_EQ(a->borderStyle(), 3);
}

// The limit counts code points, not bytes. The input has 21 of them, the umlaut and b to u; the
// umlaut and b to p remain, which is 16 code points but 17 bytes in UTF-8.
TEST_F(GeneralPageTest, CaptionIsLimitedToSixteenCodePoints) {
    make("KORVEX.LedCtrl");
    pages::PropertyPage& page = openPage("Korvex.CPropPageGeneral");
    page.enterText(kIdCaption, "\u00c4bcdefghijklmnopqrstu");
    EXPECT_EQ(page.field(kIdCaption).text, "\u00c4bcdefghijklmnop");
}

TEST_F(GeneralPageTest, EnabledIsAbsentForAThreeDframe) {
    auto frameControl = make("KORVEX.ThreeDframeCtrl");
    pages::PropertyPage& page = openPage("Korvex.CPropPageGeneral");
    EXPECT_FALSE(page.field(kIdEnabled).visible);
    // A hidden field refuses the edit, and the Apply below leaves the control enabled.
    EXPECT_FALSE(page.setCheck(kIdEnabled, false));
    page.enterText(kIdCaption, "Group");
    ASSERT_TRUE(frame->apply());
    EXPECT_TRUE(frameControl->enabled());
    EXPECT_EQ(frameControl->caption(), "Group");
}

TEST_F(GeneralPageTest, ColourButtonShowsTheSystemColourInUse) {
    auto led = make("KORVEX.LedCtrl");
    gfx::setSysColor(gfx::COLOR_BTNFACE, gfx::rgb(10, 120, 200));
    led->setBackColor(gfx::oleSystemColor(gfx::COLOR_BTNFACE));
    pages::PropertyPage& page = openPage("Korvex.CPropPageGeneral");
    EXPECT_EQ(page.field(kIdBackground).color, gfx::rgb(10, 120, 200));

    // The swatch shows it: the middle of the swatch, right part of the button.
    gfx::Bitmap picture = pages::renderPage(page);
    keep(picture, "general_page");
    const gfx::Rect button = pages::dialogToPixels(page.field(kIdBackground).box);
    // Samples height - 8 pixels to the left of a 4-pixel margin at the right edge. For a button 22
    // pixels high that is right - 18.
    const int swatchX = button.right - 4 - (button.height() - 8);
    EXPECT_EQ(gfx::fromPixel(picture.pixel(swatchX, (button.top + button.bottom) / 2)),
              gfx::rgb(10, 120, 200));
}

TEST_F(GeneralPageTest, ColourAndFontDialogsEditTheFirstControl) {
    auto led = make("KORVEX.LedCtrl");
    answers.chooseColor = [](gfx::Color) { return gfx::rgb(1, 2, 3); };
    answers.chooseFont = [](const pages::FontChoice& initial) {
        pages::FontChoice chosen = initial;
        chosen.logFont.faceName = "Courier New";
        chosen.logFont.height = -16; // 12 points
        chosen.logFont.weight = 700;
        chosen.color = gfx::rgb(200, 0, 0);
        return chosen;
    };
    pages::PropertyPage& page = openPage("Korvex.CPropPageGeneral");
    ASSERT_TRUE(page.click(kIdBackground));
    EXPECT_TRUE(page.isDirty());
    ASSERT_TRUE(page.click(kIdFont));
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(led->backColor(), gfx::rgb(1, 2, 3));
    // The font dialog also returns a colour, which becomes the foreground colour; the background
    // comes from the colour dialog.
    EXPECT_EQ(led->foreColor(), gfx::rgb(200, 0, 0));
    const gfx::FontDescription& font = led->fontHolder().description();
    EXPECT_EQ(font.name, "Courier New");
    // 16 pixels at 96 dpi are 16 * 72 / 96 = 12 points.
    EXPECT_DOUBLE_EQ(font.sizePoints, 12.0);
    EXPECT_EQ(font.weight, 700);
}

// No colour answer is set here, so the click ends as a cancelled dialog and must not mark the page
// dirty.
TEST_F(GeneralPageTest, CancelledDialogChangesNothing) {
    make("KORVEX.LedCtrl");
    pages::PropertyPage& page = openPage("Korvex.CPropPageGeneral");
    page.click(kIdBackground);
    EXPECT_FALSE(page.isDirty());
}

TEST_F(GeneralPageTest, EmptyPageEditsNothing) {
    make("KVX.FFTCtrl.1");
    pages::PropertyPage& page = openPage("KORVEX.NOPPropPage.1");
    EXPECT_EQ(page.caption(), "Not Used");
    ASSERT_EQ(page.fields().size(), 1u);
    EXPECT_EQ(page.fields()[0].text, "No Properites");
}

} // namespace
} // namespace korvex::testing
