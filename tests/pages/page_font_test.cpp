// Font buttons: the page edits a clone of the font object, so a font the user leaves alone
// comes back from Apply exactly as it was, whatever its point size.
#include "page_fixture.h"

#include "core/automation/font.h"
#include "pages/object_access.h"

#include <functional>

namespace korvex::testing {
namespace {

using namespace resources;
using automation::FontObject;

// One font button under test: the control and page to open, the button's field id, and how to
// reach the font object it edits without going through the page.
struct FontPageCase {
    const char* name;
    const char* control;
    const char* page;
    int fontButton;
    // The font object that button edits, reached from the control.
    std::function<Ref<Dispatch>(Dispatch&)> font;
    // Something else on the page to change, so that Apply has work to do.
    std::function<void(pages::PropertyPage&)> touch;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const FontPageCase& c, std::ostream* os) {
    *os << c.name;
}

// Follows the ids one sub-object at a time: {1, 2, 5} takes object 1 of the control, then object 2
// of that, then object 5. An empty list gives the starting object.
Ref<Dispatch> path(Dispatch& from, std::initializer_list<automation::DispId> ids) {
    Ref<Dispatch> object(&from);
    for (automation::DispId id : ids)
        object = pages::subObject(*object, id);
    return object;
}

// LedOn and LedOff use the same control and page, so they show that each button reaches its own
// font. The two label cases share a button id, but the graph's font lies one level deeper, behind
// sub-object 1.
const FontPageCase kFontPages[] = {
    {"General", "KORVEX.LedCtrl", "Korvex.CPropPageGeneral", kIdFont,
     [](Dispatch& c) { return path(c, {control::DISPID_FONT}); },
     [](pages::PropertyPage& p) { p.enterText(kIdCaption, "Pump"); }},
    {"LedOn", "KORVEX.LedCtrl", "KORVEX.LedPropPage.1", kIdOnFont,
     [](Dispatch& c) {
         return path(c, {3, 2});
     },
     [](pages::PropertyPage& p) { p.enterText(kIdOnLabel, "RUN"); }},
    {"LedOff", "KORVEX.LedCtrl", "KORVEX.LedPropPage.1", kIdOffFont,
     [](Dispatch& c) {
         return path(c, {5, 2});
     },
     [](pages::PropertyPage& p) { p.enterText(kIdOffLabel, "STOP"); }},
    {"Labels", "KORVEX.BarMeterCtrl", "Korvex.CLabelPropPage", kIdLabelFont,
     [](Dispatch& c) {
         return path(c, {2, 5});
     },
     [](pages::PropertyPage& p) { p.enterText(kIdUnit, "V"); }},
    {"AxisLabels", "KORVEX.GraphCtrl.1", "Korvex.CAxisLabelPropPage", kIdLabelFont,
     [](Dispatch& c) {
         return path(c, {1, 2, 5});
     },
     [](pages::PropertyPage& p) { p.enterText(kIdUnit, "s"); }},
};

class PageFontTest : public PageFixture, public ::testing::WithParamInterface<FontPageCase> {
protected:
    // Looks the font up again on each call, so a check made after Apply sees the font the control
    // has by then. The reference stays valid because keepAlive holds the object until the fixture
    // is destroyed.
    FontObject& fontOf(Dispatch& control) {
        Ref<Dispatch> font = GetParam().font(control);
        auto* object = dynamic_cast<FontObject*>(font.get());
        if (object == nullptr) throw std::runtime_error("not a font object");
        keepAlive.push_back(font);
        return *object;
    }
    std::vector<Ref<Dispatch>> keepAlive;
};

// 8 and 10 points are 10.67 and 13.33 pixels at 96 dpi, while 9 and 7.5 points are exactly 12 and
// 10. A page that stored the font in whole pixels would pass for the last two and fail for the
// others.
TEST_P(PageFontTest, UntouchedFontSurvivesApplyUnchanged) {
    // Sizes that are not whole pixels at 96 dpi (8 pt is 10.67 px) used to come back rounded.
    for (const double points : {8.0, 9.0, 10.0, 7.5}) {
        SCOPED_TRACE(points);
        auto c = make(GetParam().control, "C" + std::to_string(controls.size()));
        FontObject& font = fontOf(*c);
        font.setName("Arial");
        font.setSize(points);
        font.setItalic(true);
        const gfx::FontDescription before = font.description();

        pages::PropertyPage& page = openPage(GetParam().page);
        // Changes a field other than the font, so that Apply writes the page while the font is
        // left as it was.
        GetParam().touch(page);
        ASSERT_TRUE(page.isDirty());
        ASSERT_TRUE(frame->apply());
        EXPECT_EQ(fontOf(*c).description(), before);
        // Apply twice: still the same.
        GetParam().touch(page);
        ASSERT_TRUE(frame->apply());
        EXPECT_EQ(fontOf(*c).description(), before);
        // Drops the frame before its controls and empties the list, so that the next size gets a
        // page on one new control.
        frame.reset();
        controls.clear();
    }
}

TEST_P(PageFontTest, DialogConfirmedWithoutChangesKeepsThePointSize) {
    auto c = make(GetParam().control);
    fontOf(*c).setSize(8.0);
    const gfx::FontDescription before = fontOf(*c).description();
    answers.chooseFont = [](const pages::FontChoice& initial) { return initial; };
    pages::PropertyPage& page = openPage(GetParam().page);
    ASSERT_TRUE(page.click(GetParam().fontButton));
    ASSERT_TRUE(page.isDirty());
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(fontOf(*c).description(), before);
}

TEST_P(PageFontTest, DialogChoiceReachesTheFontAndNothingBeforeApply) {
    auto c = make(GetParam().control);
    fontOf(*c).setSize(8.0);
    // Records what the dialog was opened with; it must outlive the click, since the lambda
    // captures it by reference.
    pages::FontChoice shown;
    answers.chooseFont = [&](const pages::FontChoice& initial) {
        shown = initial;
        pages::FontChoice chosen = initial;
        chosen.logFont.faceName = "Courier New";
        chosen.logFont.height = -16; // 12 points
        chosen.logFont.weight = 700;
        return chosen;
    };
    pages::PropertyPage& page = openPage(GetParam().page);
    ASSERT_TRUE(page.click(GetParam().fontButton));
    // 8 * 96 / 72 = 10.67 rounds to 11, and a negative height asks for the character height rather
    // than the cell height.
    EXPECT_EQ(shown.logFont.height, -11); // the dialog opens on the font's 8 pt
    // The choice is still in the page here. The font reached from the control must keep its old
    // name until Apply.
    EXPECT_EQ(fontOf(*c).description().name, "Arial") << "written before Apply";
    ASSERT_TRUE(frame->apply());
    const gfx::FontDescription after = fontOf(*c).description();
    EXPECT_EQ(after.name, "Courier New");
    EXPECT_DOUBLE_EQ(after.sizePoints, 12.0);
    EXPECT_EQ(after.weight, 700);
}

// The case name becomes the end of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(FontPages, PageFontTest, ::testing::ValuesIn(kFontPages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvex::testing
