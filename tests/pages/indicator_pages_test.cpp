/*
 * Edits the tick, label, pointer, LED and voltmeter pages and reads the results back from the
 * control's sub-objects by dispatch id. subObject walks from a control to its scale, ticks or a
 * numbered pointer, and the read helpers fetch single members, so the checks don't depend on what
 * the page shows. Some tests first put the control into a special state, such as a logarithmic
 * scale, and open the page afterwards so that it loads that state. Others use a frame with two
 * pages to see one page follow a change made on the other.
 */
#include "page_fixture.h"

#include "gauges/analog_meter.h"
#include "pages/object_access.h"
#include "pages/page_renderer.h"

namespace korvex::testing {
namespace {

using namespace resources;
using pages::readBool;
using pages::readLong;
using pages::subObject;

using IndicatorPagesTest = PageFixture;

// The list has a row for each major tick plus one for each end of the scale, hence the + 2: a
// count of 7 gives 9 rows. The count is edited on page 0 while page 1 shows the list, so Apply has
// to refresh the other page as well.
TEST_F(IndicatorPagesTest, NewMajorTickCountRebuildsTheLabelList) {
    auto bar = make("KORVEX.BarMeterCtrl");
    pages::PropertyFrame& f = open({"Korvex.CTickPropPage", "Korvex.CLabelPropPage"});
    f.activatePage(1);
    const std::size_t before = f.page(1).field(kIdLabelList).rows.size();
    EXPECT_EQ(before, static_cast<std::size_t>(readLong(*subObject(*bar, 2), 4) + 2));
    f.page(0).enterText(kIdMajorCount, "7");
    ASSERT_TRUE(f.apply());
    EXPECT_EQ(f.page(1).field(kIdLabelList).rows.size(), 9u);
    keep(pages::renderFrame(f), "label_frame");
    EXPECT_EQ(readLong(*subObject(*bar, 2), 4), 7);
}

TEST_F(IndicatorPagesTest, TickCountsAreFixedOnALogarithmicScale) {
    auto bar = make("KORVEX.BarMeterCtrl");
    Ref<Dispatch> scale = subObject(*bar, 1);
    // The lower limit is raised to 1 before member 9 makes the scale logarithmic, since zero has
    // no logarithm.
    scale->put(1, 1.0f);
    scale->put(9, true);
    pages::PropertyPage& page = openPage("Korvex.CTickPropPage");
    EXPECT_FALSE(page.field(kIdMajorCount).enabled);
    EXPECT_FALSE(page.field(kIdMinorCount).enabled);
    EXPECT_FALSE(page.enterText(kIdMajorCount, "3"));
}

// Two major ticks between the ends give four rows. Row i stands at 1000^(i/3) on a scale from 1 to
// 1000, so row 2 is 100; evenly spaced values would give 667 there.
TEST_F(IndicatorPagesTest, LabelListOfALogarithmicScaleGrowsByDecades) {
    auto bar = make("KORVEX.BarMeterCtrl");
    Ref<Dispatch> scale = subObject(*bar, 1);
    scale->put(1, 1.0f);
    scale->put(2, 1000.0f);
    scale->put(9, true);
    subObject(*bar, 2)->put(4, static_cast<std::int16_t>(2));
    subObject(*bar, 2)->put(7, static_cast<std::int16_t>(0));
    pages::PropertyPage& page = openPage("Korvex.CLabelPropPage");
    const auto& rows = page.field(kIdLabelList).rows;
    ASSERT_EQ(rows.size(), 4u);
    const char* labels[] = {"1", "10", "100", "1000"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i][0], labels[i]);
        // The second column holds the row index after a leading space, so the first row reads "
        // 0".
        EXPECT_EQ(rows[i][1], " " + std::to_string(i));
    }
    EXPECT_EQ(rows[3][2], "1000.000000");
}

// Row 1 of the list is label 1 of the tick object, which call(9, index) reads back.
TEST_F(IndicatorPagesTest, EditedLabelsAreWrittenWithSetLabel) {
    auto bar = make("KORVEX.BarMeterCtrl");
    pages::PropertyPage& page = openPage("Korvex.CLabelPropPage");
    ASSERT_TRUE(page.editCell(kIdLabelList, 1, "low"));
    page.enterText(kIdUnit, "V");
    ASSERT_TRUE(frame->apply());
    Ref<Dispatch> tick = subObject(*bar, 2);
    EXPECT_EQ(tick->call(9, static_cast<std::int16_t>(1)).bstr(), "low");
    // A row that was not edited must keep an empty label. Storing its generated text would fix
    // that text as a label of its own, and it would no longer follow the scale or the unit.
    EXPECT_EQ(tick->call(9, static_cast<std::int16_t>(0)).bstr(), "");
    EXPECT_EQ(pages::readText(*tick, 8), "V");
    // The refreshed list shows the unit on the rows without a label of their own.
    EXPECT_EQ(page.field(kIdLabelList).rows[1][0], "low");
    EXPECT_EQ(page.field(kIdLabelList).rows[0][0].back(), 'V');
    EXPECT_FALSE(page.isDirty());
}

TEST_F(IndicatorPagesTest, FirstPointerCannotBeHidden) {
    auto meter = make("KORVEX.AnalogMeterCtrl");
    pages::PropertyPage& page = openPage("Korvex.CAPointerPropPage");
    EXPECT_FALSE(page.field(kIdPointerVisible).enabled);
    EXPECT_FALSE(page.setCheck(kIdPointerVisible, false));
    ASSERT_TRUE(page.select(kIdPointerList, 1));
    EXPECT_TRUE(page.field(kIdPointerVisible).enabled);
}

// For a pointer, member 4 is its style, with 0 meaning hidden, and member 6 tells whether its
// value is shown. List entries and sub-object indexes both count from 0, so entry 1 is the object
// held in second. Both members start switched on so that clearing them can be seen.
TEST_F(IndicatorPagesTest, HidingAPointerClearsShowValueAndSwitchingAppliesIt) {
    auto bar = make("KORVEX.BarMeterCtrl");
    Ref<Dispatch> second = subObject(*bar, 4, 1);
    second->put(4, static_cast<std::int16_t>(1));
    second->put(6, true);
    pages::PropertyPage& page = openPage("Korvex.CAPointerPropPage");
    page.select(kIdPointerList, 1);
    EXPECT_TRUE(page.field(kIdShowValue).checked);
    page.setCheck(kIdPointerVisible, false);
    EXPECT_FALSE(page.field(kIdShowValue).checked);
    EXPECT_FALSE(page.field(kIdPointerStyle).enabled);
    EXPECT_FALSE(page.field(kIdPointerColor).enabled);
    // Choosing another pointer applies the pending change to pointer 2 only.
    page.select(kIdPointerList, 2);
    EXPECT_EQ(readLong(*second, 4), 0);
    EXPECT_FALSE(readBool(*second, 6));
    // The first pointer must still be visible: the pending change belongs to the pointer that was
    // selected when it was made.
    EXPECT_TRUE(readLong(*subObject(*bar, 4, 0), 4) != 0);
}

// A placement of -1 means automatic. Entry 0 of the radius list stores it, a typed number is
// stored as it is, and the untouched vertical centre stays at -1.
TEST_F(IndicatorPagesTest, AnalogMeterPlacementTakesAutomaticOrANumber) {
    auto meter = make("KORVEX.AnalogMeterCtrl");
    auto& analog = static_cast<gauges::CAnalogMeterCtrl&>(*meter);
    // Starts from a fixed radius, so that choosing the automatic one is a real change.
    analog.setRadiusProperty(40);
    pages::PropertyPage& page = openPage("KORVEX.AnalogMeterPropPage");
    ASSERT_TRUE(page.select(kIdRadius, 0));
    EXPECT_EQ(page.field(kIdRadius).text, "Fit in window");
    page.enterText(kIdCenterX, "50");
    ASSERT_TRUE(frame->apply());
    // Reads give the placement in use; the requested one is the control's own.
    EXPECT_EQ(analog.requestedRadius(), -1);
    EXPECT_EQ(analog.requestedCentreX(), 50);
    EXPECT_EQ(analog.requestedCentreY(), -1);
}

TEST_F(IndicatorPagesTest, LedPageEditsLabelsColoursAndStyle) {
    auto led = make("KORVEX.LedCtrl");
    answers.chooseColor = [](gfx::Color) { return gfx::rgb(0, 255, 0); };
    pages::PropertyPage& page = openPage("KORVEX.LedPropPage.1");
    EXPECT_EQ(page.field(kIdStyle).entries, (std::vector<std::string>{"Round", "Rectangular"}));
    EXPECT_EQ(page.helpContext(), 50u);
    // The label is cut to 16 characters, which ends it right after the T of THAN.
    page.enterText(kIdOnLabel, "RUNNING-LONGER-THAN-SIXTEEN");
    page.click(kIdOnColor);
    page.select(kIdStyle, 1);
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(pages::readText(*subObject(*led, 3), 1), "RUNNING-LONGER-T");
    EXPECT_EQ(pages::readColor(*led, 1), gfx::rgb(0, 255, 0));
    // The style is stored as a flag: entry 1, Rectangular, reads back as true.
    EXPECT_TRUE(readBool(*led, 4));
}

// The same page class serves LEDs and switches and takes its style names from the control it is
// opened on.
TEST_F(IndicatorPagesTest, LedPageNamesTheSwitchStyles) {
    make("KORVEX.ToggleSwitchCtrl");
    pages::PropertyPage& page = openPage("KORVEX.LedPropPage.1");
    EXPECT_EQ(page.field(kIdStyle).entries, (std::vector<std::string>{"Vertical", "Horizontal"}));
}

// The low alarm may not pass the high one, so moving both upwards works in one order only. Writing
// the low value first would put it 10 above the old high alarm. The message is cut from 40
// characters to 32.
TEST_F(IndicatorPagesTest, DvmAlarmPageWritesValuesInRangeOrder) {
    auto dvm = make("KORVEX.DVMCtrl");
    pages::PropertyPage& page = openPage("Korvex.CDVMAlarmPPg");
    const float high = pages::readFloat(*dvm, 5);
    // Both above the current high alarm: the high one must go first.
    page.enterText(kIdLowAlarm, std::to_string(high + 10));
    page.enterText(kIdHighAlarm, std::to_string(high + 20));
    page.enterText(kIdLowMessage, std::string(40, 'x'));
    ASSERT_TRUE(frame->apply());
    EXPECT_FLOAT_EQ(pages::readFloat(*dvm, 4), high + 10);
    EXPECT_FLOAT_EQ(pages::readFloat(*dvm, 5), high + 20);
    EXPECT_EQ(pages::readText(*dvm, 8), std::string(32, 'x'));
}

// Entry 0 stands for a resolution of 3, so entry 3 stores 6.
TEST_F(IndicatorPagesTest, DvmResolutionIsTheListIndexPlusThree) {
    auto dvm = make("KORVEX.DVMCtrl");
    pages::PropertyPage& page = openPage("KORVEX.DVMPropPage.1");
    page.select(kIdResolution, 3);
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(readLong(*dvm, 1), 6);
}

} // namespace
} // namespace korvex::testing
