/*
 * Tests the page that edits a chart's plots and the page that sets the StripChart's history
 * buffer. The plot page shows one plot at a time: choosing another applies pending edits to the
 * plot being left and then loads the new one, while a refused value keeps the old plot on show.
 * The history page treats a size of zero as a buffer that is off, and takes its unit from the X
 * axis labels.
 */
#include "page_fixture.h"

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
using pages::subObject;

using ChartPlotPageTest = PageFixture;

// Member 4 of a chart gives a plot by its 16-bit index. On the plot itself, member 4 is the
// visibility.
Ref<Dispatch> plotOf(Dispatch& chart, int index) {
    return subObject(chart, 4, static_cast<std::int16_t>(index));
}

TEST_F(ChartPlotPageTest, SwitchingPlotsWritesTheEditToThePreviousPlotOnly) {
    auto graph = make("KORVEX.GraphCtrl.1");
    // Both plots are made visible first, because the colour button used below is disabled for a
    // hidden plot.
    for (int i : {0, 1})
        plotOf(*graph, i)->put(4, true);
    const gfx::OleColor plot1Color = readColor(*plotOf(*graph, 1), 2);
    answers.chooseColor = [](gfx::Color) { return gfx::Color{0x00ff00}; };
    pages::PropertyPage& page = openPage("Korvex.CPlotPropPage");
    ASSERT_EQ(page.field(kIdPlotList).entries.size(), 32u);
    EXPECT_EQ(page.field(kIdPlotList).entries[31], "Plot 31");
    EXPECT_EQ(page.field(kIdPlotUses).entries[7], "YAxis 7");
    page.click(kIdPlotColor);
    EXPECT_TRUE(page.isDirty());
    // The switch itself writes the green to plot 0. Plot 1 keeps its colour and is loaded without
    // edits, so the page is clean again.
    EXPECT_TRUE(page.select(kIdPlotList, 1));
    EXPECT_EQ(readColor(*plotOf(*graph, 0), 2), 0x00ff00u);
    EXPECT_EQ(readColor(*plotOf(*graph, 1), 2), plot1Color);
    EXPECT_FALSE(page.isDirty());
    // An OleColor may name a system colour, while the field holds the translated one, so the two
    // are compared after translation.
    EXPECT_EQ(page.field(kIdPlotColor).color, gfx::translateColor(plot1Color));
    // Plot 1's own edits go to plot 1.
    page.select(kIdPlotUses, 3);
    page.select(kIdPlotStyle, 1);
    page.enterText(kIdPlotWidth, "4");
    ASSERT_TRUE(frame->apply());
    Ref<Dispatch> plot1 = plotOf(*graph, 1);
    // In a plot, member 1 is the Y axis it uses, 2 the colour, 3 the style and 5 the line width.
    EXPECT_EQ(readLong(*plot1, 1), 3);
    EXPECT_EQ(readLong(*plot1, 3), 1);
    EXPECT_EQ(readLong(*plot1, 5), 4);
    EXPECT_EQ(readLong(*plotOf(*graph, 0), 1), 0);
    keep(pages::renderFrame(*frame), "plots_page");
}

TEST_F(ChartPlotPageTest, HiddenPlotDisablesItsDrawingFields) {
    auto graph = make("KORVEX.GraphCtrl.1");
    plotOf(*graph, 0)->put(4, true);
    pages::PropertyPage& page = openPage("Korvex.CPlotPropPage");
    EXPECT_TRUE(page.field(kIdPlotColor).enabled);
    page.setCheck(kIdPlotVisible, false);
    for (int id : {kIdPlotUses, kIdPlotStyle, kIdPlotColor})
        EXPECT_FALSE(page.field(id).enabled) << id;
    // The width stays open for a hidden plot, unlike the other drawing fields.
    EXPECT_TRUE(page.field(kIdPlotWidth).enabled);
    ASSERT_TRUE(frame->apply());
    EXPECT_FALSE(readBool(*plotOf(*graph, 0), 4));
    page.setCheck(kIdPlotVisible, true);
    EXPECT_TRUE(page.field(kIdPlotColor).enabled);
}

TEST_F(ChartPlotPageTest, BadWidthKeepsThePlotShown) {
    auto graph = make("KORVEX.GraphCtrl.1");
    pages::PropertyPage& page = openPage("Korvex.CPlotPropPage");
    // 33 is above the widest line the page accepts, so the edit can't be applied to plot 0.
    page.enterText(kIdPlotWidth, "33");
    // What select returns is left open; the test only rules out a success that also moves the list
    // to plot 2.
    EXPECT_FALSE(page.select(kIdPlotList, 2) && page.field(kIdPlotList).selection == 2);
    EXPECT_EQ(page.field(kIdPlotList).selection, 0);
    EXPECT_TRUE(page.isDirty());
    EXPECT_EQ(page.focusedField(), kIdPlotWidth);
}

TEST_F(ChartPlotPageTest, PlotBackgroundIsTheChartsOwn) {
    auto scope = make("KORVEX.ScopeCtrl.1");
    answers.chooseColor = [](gfx::Color) { return gfx::Color{0x112233}; };
    pages::PropertyPage& page = openPage("Korvex.CPlotPropPage");
    page.click(kIdPlotBackground);
    ASSERT_TRUE(frame->apply());
    // The background goes to member 3 of the chart, so it is shared and not tied to the plot
    // selected in the list.
    EXPECT_EQ(readColor(*scope, 3), 0x112233u);
}

struct ChartHistoryPageTest : PageFixture {
    // Puts the shared axis selection back to X for the tests that follow.
    ~ChartHistoryPageTest() override { pages::AxisPageRegistry::instance().setSelectedAxis(0); }
};

TEST_F(ChartHistoryPageTest, TurningTheBufferOffWritesZero) {
    auto strip = make("KORVEX.StripChartCtrl.1");
    // Member 7 is the X spacing and member 8 the buffer size. The spacing is the lower bound that
    // the hint shows, so 0.5 appears as "0.500000".
    strip->put(7, 0.5f);
    strip->put(8, 100.0f);
    // The unit is read from the major tick of the X axis, the same member 8 that the label page
    // writes.
    subObject(*subObject(*strip, 1), 2)->put(8, std::string("s"));
    pages::PropertyPage& page = openPage("KORVEX.StripChartPropPage.1");
    EXPECT_TRUE(page.field(kIdHistoryOn).checked);
    EXPECT_TRUE(page.field(kIdHistorySize).enabled);
    EXPECT_EQ(page.field(kIdHistorySize).text, "100");
    EXPECT_EQ(page.field(kIdHistoryUnit).text, "s");
    EXPECT_EQ(page.field(kIdHistoryHint).text, "Must be greater than 0.500000 s");
    keep(pages::renderFrame(*frame), "history_page");
    // Clearing the box puts "0" into the size field and empties the hint; the apply then stores
    // that zero.
    page.setCheck(kIdHistoryOn, false);
    EXPECT_FALSE(page.field(kIdHistorySize).enabled);
    EXPECT_EQ(page.field(kIdHistorySize).text, "0");
    EXPECT_EQ(page.field(kIdHistoryHint).text, "");
    ASSERT_TRUE(frame->apply());
    EXPECT_FLOAT_EQ(readFloat(*strip, 8), 0.0f);
}

TEST_F(ChartHistoryPageTest, SizeGoesToEverySelectedChart) {
    auto a = make("KORVEX.StripChartCtrl.1", "A");
    auto b = make("KORVEX.StripChartCtrl.1", "B");
    pages::PropertyPage& page = openPage("KORVEX.StripChartPropPage.1");
    EXPECT_FALSE(page.field(kIdHistoryOn).checked);
    EXPECT_FALSE(page.field(kIdHistorySize).enabled);
    page.setCheck(kIdHistoryOn, true);
    // Only the start of the hint is compared, since the number after it depends on the chart's
    // spacing.
    EXPECT_EQ(page.field(kIdHistoryHint).text.rfind("Must be greater than ", 0), 0u);
    page.enterText(kIdHistorySize, "250");
    ASSERT_TRUE(frame->apply());
    EXPECT_FLOAT_EQ(readFloat(*a, 8), 250.0f);
    EXPECT_FLOAT_EQ(readFloat(*b, 8), 250.0f);
}

TEST_F(ChartHistoryPageTest, UnitFollowsTheAxisLabelsPage) {
    auto strip = make("KORVEX.StripChartCtrl.1");
    pages::PropertyFrame& f = open({"Korvex.CAxisLabelPropPage", "KORVEX.StripChartPropPage.1"});
    f.activatePage(1);
    // The unit is typed on the label page while the history page is the active one. The apply must
    // refresh the history page, which has no edits of its own.
    f.page(0).enterText(kIdUnit, "ms");
    ASSERT_TRUE(f.apply());
    EXPECT_EQ(f.page(1).field(kIdHistoryUnit).text, "ms");
}

} // namespace
} // namespace korvex::testing
