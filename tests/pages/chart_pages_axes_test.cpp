/*
 * Drives the appearance, scale, tick and label pages of the chart controls and checks what reaches
 * the chart through its numbered automation members. The pages share one selected axis, held in
 * AxisPageRegistry: choosing an axis on one page first applies the pending edits of the open pages
 * to the old axis, then loads the new one everywhere. Edits otherwise wait until the frame applies
 * them. A refused value stays in its field, and the chart keeps its old state.
 */
#include "page_fixture.h"

#include "core/automation/convert.h"
#include "pages/object_access.h"
#include "pages/page_registry.h"
#include "pages/page_renderer.h"

namespace korvex::testing {
namespace {

using namespace resources;
using pages::readBool;
using pages::readColor;
using pages::readFloat;
using pages::readLong;
using pages::readText;
using pages::subObject;

constexpr const char* kAppearance = "KORVEX.GraphPropPage.1";
constexpr const char* kScale = "Korvex.CAxisScalePropPage";
constexpr const char* kTicks = "Korvex.CGraphTickPropPage";
constexpr const char* kLabels = "Korvex.CAxisLabelPropPage";

// The selected axis lives in a registry instance that outlasts a test, so it is set to the X axis
// both before and after each one. Without that, a test that ends on another axis would change
// where the next one starts.
struct ChartAxisPagesTest : PageFixture {
    ChartAxisPagesTest() { pages::AxisPageRegistry::instance().setSelectedAxis(0); }
    ~ChartAxisPagesTest() override { pages::AxisPageRegistry::instance().setSelectedAxis(0); }

    // Member 2 of a chart takes a 16-bit index and gives a Y axis; member 1 gives the X axis and
    // needs no index.
    static Ref<Dispatch> yAxis(Dispatch& chart, int index) {
        return subObject(chart, 2, static_cast<std::int16_t>(index));
    }
    static Ref<Dispatch> xAxis(Dispatch& chart) { return subObject(chart, 1); }
};

TEST_F(ChartAxisPagesTest, AxisChosenOnOnePageIsSelectedOnTheOthers) {
    auto graph = make("KORVEX.GraphCtrl.1");
    // Member 7 of an axis is its visibility. Hiding Y3 gives the appearance page something to show
    // that proves it loaded this axis.
    yAxis(*graph, 3)->put(7, false);
    pages::PropertyFrame& f = open({kScale, kTicks, kAppearance});
    pages::PropertyPage& scale = f.page(0);
    ASSERT_EQ(scale.field(kIdAxis).entries.size(), 9u);
    // Entry 0 is the X axis and Yn sits at n + 1, so Y3 is entry 4. setSelectedAxis uses the same
    // numbering.
    EXPECT_EQ(scale.field(kIdAxis).entries[4], "Y3");
    EXPECT_EQ(scale.field(kIdAxis).selection, 0);
    EXPECT_TRUE(scale.select(kIdAxis, 4));
    // Choosing an axis is navigation, not an edit, so it must not leave the page dirty.
    EXPECT_FALSE(scale.isDirty());
    f.activatePage(1);
    EXPECT_EQ(f.page(1).field(kIdAxis).selection, 4);
    f.activatePage(2);
    pages::PropertyPage& appearance = f.page(2);
    EXPECT_EQ(appearance.field(kIdAxis).selection, 4);
    EXPECT_FALSE(appearance.field(kIdAxisVisible).checked);
    EXPECT_EQ(appearance.field(kIdAxisPosition).entries,
              (std::vector<std::string>{"Left", "Right", "Left & right"}));
    // Back to the X axis on a third page: the others follow and the list is rebuilt.
    appearance.select(kIdAxis, 0);
    EXPECT_EQ(f.page(0).field(kIdAxis).selection, 0);
    EXPECT_EQ(f.page(1).field(kIdAxis).selection, 0);
    EXPECT_EQ(appearance.field(kIdAxisPosition).entries,
              (std::vector<std::string>{"Top", "Bottom", "Top & bottom"}));
}

TEST_F(ChartAxisPagesTest, SwitchingAxesAppliesPendingEditsToThePreviousAxis) {
    auto graph = make("KORVEX.GraphCtrl.1");
    pages::PropertyFrame& f = open({kAppearance, kTicks});
    f.activatePage(1);
    pages::PropertyPage& appearance = f.page(0);
    pages::PropertyPage& ticks = f.page(1);
    // The new state is the opposite of the one read, so the check proves a write whatever the
    // control's default is.
    const bool xVisible = readBool(*xAxis(*graph), 7);
    appearance.setCheck(kIdAxisVisible, !xVisible);
    appearance.select(kIdAxisPosition, 2);
    ticks.setCheck(kIdMajorGrid, true);
    // The axis is changed on the appearance page only, yet the tick page's pending grid edit must
    // be written to the X axis as well.
    EXPECT_TRUE(appearance.select(kIdAxis, 1));
    EXPECT_EQ(readBool(*xAxis(*graph), 7), !xVisible);
    // The position's list entry 2 is stored as 3, so the list index is not the stored value.
    EXPECT_EQ(readLong(*xAxis(*graph), 6), 3);
    EXPECT_TRUE(readBool(*xAxis(*graph), 4));
    // Y0 was untouched and both pages now show it, unmodified.
    EXPECT_FALSE(appearance.isDirty());
    EXPECT_FALSE(ticks.isDirty());
    EXPECT_EQ(appearance.field(kIdAxisVisible).checked, readBool(*yAxis(*graph, 0), 7));
    EXPECT_EQ(ticks.field(kIdMajorGrid).checked, readBool(*yAxis(*graph, 0), 4));
}

TEST_F(ChartAxisPagesTest, AxisStaysWhenAPendingEditIsRefused) {
    make("KORVEX.GraphCtrl.1");
    pages::PropertyFrame& f = open({kAppearance, kTicks});
    f.activatePage(1);
    // 999 is outside the accepted range for a tick count. The refusal on this page must hold back
    // the axis change made on the other page, or the typed text would be lost or end up on the
    // wrong axis.
    f.page(1).enterText(kIdMajorCount, "999");
    f.page(0).select(kIdAxis, 3);
    EXPECT_EQ(pages::AxisPageRegistry::instance().selectedAxis(), 0);
    EXPECT_EQ(f.page(0).field(kIdAxis).selection, 0);
    EXPECT_TRUE(f.page(1).isDirty());
    EXPECT_EQ(f.page(1).field(kIdMajorCount).text, "999");
}

TEST_F(ChartAxisPagesTest, ApplyingOneAxisPageReloadsTheOthers) {
    auto graph = make("KORVEX.GraphCtrl.1");
    pages::PropertyFrame& f = open({kScale, kTicks});
    f.activatePage(1);
    f.page(0).select(kIdAxis, 1);
    pages::PropertyPage& scale = f.page(0);
    // The logarithmic box is available here because Y0 belongs to a GraphCtrl; on some charts it
    // is disabled for the X axis.
    EXPECT_TRUE(scale.field(kIdLog).enabled);
    // A logarithmic scale has no place for zero or negative numbers, so the range and both alarms
    // are made positive before the mode is set.
    scale.enterText(kIdMin, "1");
    scale.enterText(kIdMax, "1000");
    scale.enterText(kIdLowAlarm, "1");
    scale.enterText(kIdHighAlarm, "1000");
    scale.setCheck(kIdLog, true);
    ASSERT_TRUE(f.apply());
    // Sub-object 1 of an axis is its scale, and member 9 of the scale is the logarithmic flag.
    EXPECT_TRUE(readBool(*subObject(*yAxis(*graph, 0), 1), 9));
    // The ticks page follows the logarithmic scale: its counts are fixed.
    EXPECT_FALSE(f.page(1).field(kIdMajorCount).enabled);
    EXPECT_FALSE(f.page(1).field(kIdMinorCount).enabled);
}

TEST_F(ChartAxisPagesTest, ScaleFieldsFollowTheAxisAndTheChart) {
    // Each row names a chart, an axis by its list entry (0 is X, 1 is Y0, 2 is Y1) and the field
    // states expected for that pair.
    struct Case {
        const char* progId;
        int axis;
        // xSpacing tells whether the field and its label are visible; the other flags tell whether
        // a field is enabled. modes covers both the logarithmic and the inverted box.
        bool modes, min, xSpacing, alarms, options;
    } cases[] = {
        {"KORVEX.GraphCtrl.1", 0, true, true, false, true, false},
        {"KORVEX.GraphCtrl.1", 2, true, true, false, true, true},
        {"KORVEX.ScopeCtrl.1", 0, false, false, true, true, false},
        {"KORVEX.StripChartCtrl.1", 0, false, true, true, false, false},
        {"KORVEX.StripChartCtrl.1", 1, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        // Drops the chart of the previous row, so that the page works on the new chart alone.
        controls.clear();
        make(c.progId);
        pages::AxisPageRegistry::instance().setSelectedAxis(c.axis);
        pages::PropertyPage& page = openPage(kScale);
        SCOPED_TRACE(std::string(c.progId) + " axis " + std::to_string(c.axis));
        EXPECT_EQ(page.field(kIdLog).enabled, c.modes);
        EXPECT_EQ(page.field(kIdInverted).enabled, c.modes);
        EXPECT_EQ(page.field(kIdMin).enabled, c.min);
        EXPECT_EQ(page.field(kIdXSpacing).visible, c.xSpacing);
        EXPECT_EQ(page.field(kIdXSpacingLabel).visible, c.xSpacing);
        EXPECT_EQ(page.field(kIdLowAlarm).enabled, c.alarms);
        EXPECT_EQ(page.field(kIdHighColor).enabled, c.alarms);
        EXPECT_EQ(page.field(kIdAlarmOptions).enabled, c.options);
    }
}

TEST_F(ChartAxisPagesTest, StripChartXAlarmsFollowTheRange) {
    auto strip = make("KORVEX.StripChartCtrl.1");
    pages::PropertyPage& page = openPage(kScale);
    EXPECT_EQ(page.field(kIdLowAlarm).text, page.field(kIdMin).text);
    EXPECT_EQ(page.field(kIdHighAlarm).text, page.field(kIdMax).text);
    // Only the range and the spacing are typed. The alarms have to arrive as 5 and 50 without
    // being entered, because this axis ties them to the range.
    page.enterText(kIdMin, "5");
    page.enterText(kIdMax, "50");
    page.enterText(kIdXSpacing, "0.5");
    ASSERT_TRUE(frame->apply());
    // In the scale, members 1 and 2 are the minimum and maximum, 4 and 5 the low and high alarm.
    // The X spacing is member 7 of the chart itself.
    Ref<Dispatch> scale = subObject(*xAxis(*strip), 1);
    EXPECT_FLOAT_EQ(readFloat(*scale, 1), 5.0f);
    EXPECT_FLOAT_EQ(readFloat(*scale, 2), 50.0f);
    EXPECT_FLOAT_EQ(readFloat(*scale, 4), 5.0f);
    EXPECT_FLOAT_EQ(readFloat(*scale, 5), 50.0f);
    EXPECT_FLOAT_EQ(readFloat(*strip, 7), 0.5f);
    EXPECT_EQ(page.field(kIdLowAlarm).text, "5");
    keep(pages::renderFrame(*frame), "axes_scale_page");
}

TEST_F(ChartAxisPagesTest, NumbersLeftAloneAreWrittenBackAsTheyWereRead) {
    // Values with more digits than the fields show: a change to one field must not round the
    // others. XSpacing is only written when it is edited.
    for (const char* progId : {"KORVEX.ScopeCtrl.1", "KORVEX.StripChartCtrl.1"}) {
        SCOPED_TRACE(progId);
        // The frame goes before the controls it was opened on, so no page from the previous round
        // is left with a chart that has been removed.
        frame.reset();
        controls.clear(); // the frame edits this chart alone
        auto chart = make(progId);
        Ref<Dispatch> scale = subObject(*xAxis(*chart), 1);
        scale->put(5, 200.0f / 3.0f); // the high alarm (the StripChart's follows the range)
        chart->put(7, 1.0f / 3.0f);
        // The starting values are read back from the chart and later compared exactly:
        // EXPECT_FLOAT_EQ would forgive a difference in the last digits, which is the very thing
        // this test looks for.
        const float high = readFloat(*scale, 5);
        const float spacing = readFloat(*chart, 7);
        pages::PropertyPage& page = openPage(kScale);
        ASSERT_TRUE(page.enterText(kIdMax, "80"));
        ASSERT_TRUE(frame->apply());
        EXPECT_EQ(readFloat(*scale, 2), 80.0f);
        EXPECT_EQ(readFloat(*chart, 7), spacing);
        if (std::string(progId) == "KORVEX.ScopeCtrl.1") {
            EXPECT_EQ(readFloat(*scale, 5), high);
        } else {
            // On the StripChart the high alarm follows the new maximum of 80, so the 66.67 put in
            // above is replaced here and kept only on the ScopeCtrl.
            EXPECT_EQ(readFloat(*scale, 5), 80.0f);
        }
        // An edited field goes in; the untouched ones still keep every digit.
        ASSERT_TRUE(page.enterText(kIdXSpacing, "0.5"));
        ASSERT_TRUE(frame->apply());
        EXPECT_EQ(readFloat(*chart, 7), 0.5f);
        if (std::string(progId) == "KORVEX.ScopeCtrl.1") {
            EXPECT_EQ(readFloat(*scale, 5), high);
        }
    }
}

TEST_F(ChartAxisPagesTest, RefusedScaleKeepsColoursAndEdits) {
    auto graph = make("KORVEX.GraphCtrl.1");
    pages::AxisPageRegistry::instance().setSelectedAxis(1);
    Ref<Dispatch> scale = subObject(*yAxis(*graph, 0), 1);
    const float min = readFloat(*scale, 1);
    const gfx::OleColor low = readColor(*scale, 6);
    // Stands in for the user's choice in the colour dialog that the click on the colour field asks
    // for.
    answers.chooseColor = [](gfx::Color) { return gfx::Color{0x0000ff}; };
    pages::PropertyPage& page = openPage(kScale);
    page.click(kIdLowColor);
    page.enterText(kIdMin, "500");
    page.enterText(kIdMax, "100"); // min above max: SetAll refuses
    // The new colour is acceptable by itself but must not be written when the numbers are refused:
    // the scale takes all of its changes or none.
    frame->apply();
    EXPECT_FLOAT_EQ(readFloat(*scale, 1), min);
    EXPECT_EQ(readColor(*scale, 6), low);
    EXPECT_TRUE(page.isDirty());
    EXPECT_EQ(page.field(kIdMin).text, "500");
    // Put right, everything goes in.
    page.enterText(kIdMin, "10");
    page.enterText(kIdLowAlarm, "20");
    page.enterText(kIdHighAlarm, "90");
    EXPECT_TRUE(frame->apply());
    EXPECT_FLOAT_EQ(readFloat(*scale, 1), 10.0f);
    // The colour was not chosen again, so its arrival shows that the refused apply kept the edit
    // pending.
    EXPECT_EQ(readColor(*scale, 6), 0x0000ffu);
}

TEST_F(ChartAxisPagesTest, LogarithmicRangeIsReadBackSnapped) {
    auto graph = make("KORVEX.GraphCtrl.1");
    pages::AxisPageRegistry::instance().setSelectedAxis(1);
    pages::PropertyPage& page = openPage(kScale);
    page.setCheck(kIdLog, true);
    page.enterText(kIdMin, "2");
    page.enterText(kIdMax, "500");
    page.enterText(kIdLowAlarm, "10");
    page.enterText(kIdHighAlarm, "100");
    ASSERT_TRUE(frame->apply());
    // The range widens to whole powers of ten: 2 goes down to 1 and 500 goes up to 1000. The
    // fields must show what the control made of the numbers, not what was typed.
    EXPECT_EQ(page.field(kIdMin).text, "1");
    EXPECT_EQ(page.field(kIdMax).text, "1000");
}

TEST_F(ChartAxisPagesTest, TickWidthAndStyleExcludeEachOther) {
    auto graph = make("KORVEX.GraphCtrl.1");
    // Sub-object 2 of an axis is the major tick and 3 the minor one. In the major tick, member 1
    // is the style, 2 the width and 4 the count.
    Ref<Dispatch> major = subObject(*xAxis(*graph), 2);
    major->put(2, static_cast<std::int16_t>(1));
    major->put(1, static_cast<std::int16_t>(2)); // dotted
    pages::PropertyPage& page = openPage(kTicks);
    // Width entries are one less than the width they stand for: entry 0 is width 1 and entry 2 is
    // width 3.
    EXPECT_EQ(page.field(kIdMajorWidth).selection, 0);
    EXPECT_EQ(page.field(kIdMajorStyle).selectedData(), 2);
    EXPECT_FALSE(page.field(kIdMajorStyle).enabled); // no grid
    page.setCheck(kIdMajorGrid, true);
    EXPECT_TRUE(page.field(kIdMajorStyle).enabled);
    page.select(kIdMajorWidth, 2); // "3"
    // A width above 1 puts the style back to 0, and choosing the dotted style below puts the width
    // back to 1. The last choice wins.
    EXPECT_EQ(page.field(kIdMajorStyle).selectedData(), 0);
    page.select(kIdMajorStyle, 2);
    EXPECT_EQ(page.field(kIdMajorWidth).selection, 0);
    // The minor pair follows the same rule separately: entry 3 is stored as width 4, while the
    // major style chosen above stays.
    page.select(kIdMinorWidth, 3);
    EXPECT_EQ(page.field(kIdMinorStyle).selectedData(), 0);
    page.enterText(kIdMajorCount, "6");
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(readLong(*major, 4), 6);
    EXPECT_EQ(readLong(*major, 1), 2);
    EXPECT_EQ(readLong(*major, 2), 1);
    EXPECT_EQ(readLong(*subObject(*xAxis(*graph), 3), 2), 4);
    EXPECT_TRUE(readBool(*xAxis(*graph), 4));
    keep(pages::renderFrame(*frame), "axes_ticks_page");
}

TEST_F(ChartAxisPagesTest, TickCountOutOfRangeIsRefused) {
    auto graph = make("KORVEX.GraphCtrl.1");
    const int before = readLong(*subObject(*xAxis(*graph), 2), 4);
    pages::PropertyPage& page = openPage(kTicks);
    page.enterText(kIdMinorCount, "256");
    EXPECT_FALSE(frame->apply());
    // The focus goes to the refused field, so the user lands on the number to correct.
    EXPECT_EQ(page.focusedField(), kIdMinorCount);
    EXPECT_EQ(readLong(*subObject(*xAxis(*graph), 2), 4), before);
}

TEST_F(ChartAxisPagesTest, LabelPageEditsTheSelectedAxisMajorTick) {
    auto graph = make("KORVEX.GraphCtrl.1");
    pages::AxisPageRegistry::instance().setSelectedAxis(2);
    // List entry 2 is Y1, hence index 1 here. Labels, unit and precision belong to the major tick
    // of the axis.
    Ref<Dispatch> tick = subObject(*yAxis(*graph, 1), 2);
    pages::PropertyPage& page = openPage(kLabels);
    const auto& rows = page.field(kIdLabelList).rows;
    // The list has two rows more than the major tick count; a count of 4 gives 6 rows.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(readLong(*tick, 4) + 2));
    EXPECT_TRUE(page.field(kIdLabelList).enabled);
    page.enterText(kIdUnit, "V");
    page.enterText(kIdPrecision, "2");
    page.editCell(kIdLabelList, 1, "one");
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(readText(*tick, 8), "V");
    EXPECT_EQ(readLong(*tick, 7), 2);
    // Member 9 reads a custom label by its row index, here the text typed into row 1.
    EXPECT_EQ(automation::toText(tick->call(9, static_cast<std::int16_t>(1))).value_or(""), "one");
    EXPECT_NE(readText(*subObject(*xAxis(*graph), 2), 8), "V");
    // The refreshed list shows the new unit and precision in the rows not labelled.
    EXPECT_EQ(page.field(kIdLabelList).rows[0][0].back(), 'V');
}

TEST_F(ChartAxisPagesTest, StripChartXLabelListIsDisabled) {
    make("KORVEX.StripChartCtrl.1");
    pages::PropertyPage& page = openPage(kLabels);
    EXPECT_FALSE(page.field(kIdLabelList).enabled);
    // A disabled list must also turn down edits made through code, not just look greyed.
    EXPECT_FALSE(page.editCell(kIdLabelList, 0, "x"));
}

} // namespace
} // namespace korvex::testing
