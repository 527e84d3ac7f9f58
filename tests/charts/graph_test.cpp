/*
 * Drives a Graph control through its typed methods and through the dispatch names a script uses,
 * then checks the values, events and pixels that result. The tests share the fixture's graph,
 * container, window and recorded event list. In the wired tests XData is normally written first,
 * because the YData write is what starts the run that fills the plots, the output and the alarm
 * pass. Event lists are cleared just before the step under test, so an exact comparison covers
 * that step alone. The alarm rules are also checked on a bare ChartAlarm, without a control around
 * it.
 */
#include "chart_fixture.h"

#include "core/automation/typelib.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"
#include "core/registry/class_table.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

// Adds two helpers to the fixture: one keeps the whole InvokeResult of a refused write, so code,
// description and help context can each be compared, the other reads a plot's points back.
class GraphTest : public ::testing::Test, protected GraphFixture {
protected:
    // The error a failing call raised through the dispatch interface.
    template <class... Args> InvokeResult failingPut(const char* name, Args&&... args) {
        // Every argument becomes a Variant of its own C++ type, so failingPut("YIndex", 8) sends
        // an int, not the std::int16_t that other calls spell out.
        std::vector<Variant> list{Variant(std::forward<Args>(args))...};
        return graph->invoke(MemberRef(name), InvokeKind::PropertyPut, list);
    }
    // Copies the Y points, since a span has no equality operator and would only view the plot's
    // buffer.
    std::vector<float> plotY(int index) const {
        std::span<const float> y = graph->plot(index)->yBuffer();
        return {y.begin(), y.end()};
    }
};

TEST_F(GraphTest, ResetGivesTheChartDefaults) {
    for (int i = 0; i < 8; ++i) {
        const charts::CAxis& axis = *graph->yAxis(i);
        EXPECT_EQ(axis.scale().minValue(), -10.0f);
        EXPECT_EQ(axis.scale().highAlarmValue(), 10.0f);
        EXPECT_EQ(axis.majorTick().numOfTicks(), 3);
        EXPECT_EQ(axis.minorTick().numOfTicks(), 4);
        EXPECT_TRUE(axis.showMajorGrid() && axis.showMinorGrid());
        // Of the eight Y axes just the first starts visible; the others carry the same scale and
        // ticks but stay hidden.
        EXPECT_EQ(axis.visible(), i == 0);
    }
    EXPECT_EQ(graph->xAxis()->position(), 2);
    EXPECT_EQ(graph->xAxis()->majorTick().numOfTicks(), 4);
    EXPECT_EQ(graph->xAxis()->minorTick().numOfTicks(), 5);
    EXPECT_TRUE(graph->xAxis()->visible());
    EXPECT_EQ(graph->plotBackgroundColor(), 0xDCE6F0u);
    // OLE colours hold red in the low byte, so these are red, blue, purple and teal. The four
    // repeat over the 32 plots: plot 5 takes entry 5 % 4 = 1, blue.
    const gfx::OleColor colors[] = {0xFF, 0xFF0000, 0x800080, 0x808000};
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(graph->plot(i)->color(), colors[i % 4]) << i;
        EXPECT_FALSE(graph->plot(i)->visible());
    }
    EXPECT_EQ(graph->extent(), (gfx::Size{211, 183}));
}

TEST_F(GraphTest, IndexErrorsRaiseTheirMessages) {
    struct Case {
        const char* member;
        std::int16_t index;
        HRESULT code;
        std::uint32_t message;
    };
    // The indexes lie just outside the valid ranges 0 to 7 and 0 to 31, where an off-by-one check
    // would show. Axis and plot errors share one HRESULT and differ in the message number, which
    // arrives as the help context.
    const Case cases[] = {{"YAxis", 8, CTL_E_INVALIDPROPERTYARRAYINDEX, 112},
                          {"YAxis", -1, CTL_E_INVALIDPROPERTYARRAYINDEX, 112},
                          {"Plot", 32, CTL_E_INVALIDPROPERTYARRAYINDEX, 113}};
    for (const Case& c : cases) {
        std::vector<Variant> args{Variant(c.index)};
        const InvokeResult r = graph->invoke(MemberRef(c.member), InvokeKind::PropertyGet, args);
        EXPECT_EQ(r.hr, c.code) << c.member << c.index;
        EXPECT_EQ(r.helpContext, c.message);
    }
    // The last valid index must work, and it must hand out the graph's own axis object, hence the
    // pointer comparison.
    EXPECT_EQ(graph->get("YAxis", std::int16_t{7}).dispatch().get(), graph->yAxis(7));

    // For YIndex the 8 is the value being written, not an array index, so the code is the one for
    // an invalid value. After both refusals YIndex still has its old value 0.
    const InvokeResult yIndex = failingPut("YIndex", 8);
    EXPECT_EQ(yIndex.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(yIndex.description, "YIndex cannot be greater than 7.");
    EXPECT_FALSE(failingPut("YIndex", -1).ok());
    EXPECT_EQ(graph->yIndex(), 0);

    // A plot's refusal reaches the script through the control.
    Ref<Dispatch> plot = graph->get("Plot", std::int16_t{3}).dispatch();
    // Eight is one past the last Y axis; the plot answers with the same message number 112 as
    // YAxis(8) on the control.
    std::vector<Variant> eight{Variant(std::int16_t{8})};
    const InvokeResult refused =
        plot->invoke(MemberRef("YAxisIndex"), InvokeKind::PropertyPut, eight);
    EXPECT_EQ(refused.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(refused.helpContext, 112u);
}

TEST_F(GraphTest, UpdatePlotCopiesWithoutDrawing) {
    showInWindow();
    graph->plot(3)->setVisible(true);
    // The visibility change has to be painted before the picture and the invalidation count are
    // taken; otherwise its pending paint would be mistaken for an effect of UpdatePlot.
    repaint();
    const gfx::Bitmap visible = win->clientPixels();
    const int invalidations = graph->invalidationCount();
    Variant ok = graph->call("UpdatePlot", std::int16_t{3}, 3, floats({0.1f, 0.5f, 0.9f}),
                             floats({-5, 5, -5}));
    EXPECT_TRUE(ok.boolean());
    EXPECT_EQ(plotY(3), (std::vector<float>{-5, 5, -5}));
    EXPECT_EQ(graph->invalidationCount(), invalidations);
    EXPECT_FALSE(win->needsPaint());
    EXPECT_TRUE(std::equal(visible.data(), visible.data() + visible.width() * visible.height(),
                           win->clientPixels().data()))
        << "no pixel changes before DrawPlots";

    graph->call("DrawPlots");
    const gfx::Rect r = graph->plotRectOnWindow();
    // Counts trace pixels instead of comparing exact positions. The threshold of 20 proves that a
    // line was drawn without tying the test to how it is rasterised.
    int traced = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            traced += win->clientPixels().colorAt(x, y) == 0x808000u; // plot 3: teal
    EXPECT_GT(traced, 20);
    // Outside the plot rectangle DrawPlots touches nothing.
    for (int y = 0; y < win->clientPixels().height(); ++y) {
        for (int x = 0; x < win->clientPixels().width(); ++x) {
            if (r.contains({x, y})) continue;
            // ASSERT stops at the first stray pixel, so a wrong repaint does not produce thousands
            // of failures.
            ASSERT_EQ(win->clientPixels().colorAt(x, y), visible.colorAt(x, y)) << x << "," << y;
        }
    }
}

TEST_F(GraphTest, UpdatePlotRefusals) {
    // Gives plot 3 the known points 3 and 4, so that each refusal below can be shown to have left
    // them alone.
    ASSERT_TRUE(graph->updatePlot(3, 2, std::vector<float>{1, 2}, std::vector<float>{3, 4}));
    // A point count of zero and an empty Variant make the call return False without raising an
    // error. A bad plot index and a count larger than the arrays, tested further down, raise
    // errors instead.
    EXPECT_FALSE(graph->call("UpdatePlot", std::int16_t{3}, 0, floats({1}), floats({1})).boolean());
    EXPECT_FALSE(graph->call("UpdatePlot", std::int16_t{3}, 1, Variant(), floats({1})).boolean());
    EXPECT_EQ(plotY(3), (std::vector<float>{3, 4})) << "refusals leave the plot alone";

    std::vector<Variant> args{Variant(std::int16_t{32}), Variant(1), floats({1}), floats({1})};
    InvokeResult r = graph->invoke(MemberRef("UpdatePlot"), InvokeKind::Method, args);
    EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYARRAYINDEX);
    EXPECT_EQ(r.helpContext, 113u);

    // More points asked for than the arrays hold: refused, nothing read past them.
    std::vector<Variant> shortArrays{Variant(std::int16_t{3}), Variant(5), floats({1, 2}),
                                     floats({1, 2})};
    r = graph->invoke(MemberRef("UpdatePlot"), InvokeKind::Method, shortArrays);
    EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(plotY(3), (std::vector<float>{3, 4}));

    // A single number is a one-point array.
    EXPECT_TRUE(graph->call("UpdatePlot", std::int16_t{2}, 1, 0.5f, 7.0).boolean());
    EXPECT_EQ(plotY(2), (std::vector<float>{7}));
}

TEST_F(GraphTest, DataOfTheWrongFormIsRefusedWith219) {
    struct Case {
        const char* what;
        Variant value;
    };
    const std::string texts[] = {"a", "b"};
    const Case cases[] = {
        {"a number", Variant(3.0f)},
        {"strings", Variant(SafeArray::ofStrings(texts))},
        {"three dimensions", Variant(SafeArray(VT_R4, {{0, 2}, {0, 2}, {0, 2}}))},
        {"2-D from 1", Variant(SafeArray::matrix(VT_R4, 2, 2, 1, 1))},
    };
    for (const Case& c : cases) {
        for (const char* member : {"XData", "YData"}) {
            // The matrix with lower bounds of 1 is a refusal case for YData alone; the other three
            // forms must be refused by both properties.
            if (std::string(c.what) == "2-D from 1" && std::string(member) == "XData") continue;
            const InvokeResult r = failingPut(member, c.value);
            EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE) << member << " " << c.what;
            EXPECT_EQ(r.description, "Input data is not the correct format. ");
            EXPECT_EQ(r.helpContext, 0u);
        }
    }
    // Once the control is wired, the outcome of a bad write is read from StatusCode: text gives a
    // type mismatch there, not the invalid-value error of the unwired cases.
    wire();
    graph->put("YData", Variant("text"));
    EXPECT_EQ(graph->statusCode(), TYPE_E_TYPEMISMATCH);
}

TEST_F(GraphTest, XDataConvertsIntegerArrays) {
    // The 16-bit integers must arrive as floats, and the point count must follow the array length.
    const std::int16_t shorts[] = {1, 2, 3};
    graph->put("XData", Variant(SafeArray::ofShorts(shorts)));
    EXPECT_EQ(graph->xValues(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(graph->pointCount(), 3);
    // A declared row longer than what the array holds is not read.
    graph->put("XData", Variant(SafeArray::matrix(VT_R8, 0, 5)));
    EXPECT_TRUE(graph->xValues().empty());
}

TEST_F(GraphTest, WiredRunFillsThePlotsAndTheOutput) {
    wire();
    std::vector<float> xs(50);
    std::vector<float> ys(150);
    for (int i = 0; i < 50; ++i)
        xs[static_cast<std::size_t>(i)] = 0.02f * i;
    // The remainder by 17 makes the three rows of 50 differ: they start with 0, 16 (50 % 17) and
    // 15 (100 % 17), so a mixed-up row would be noticed.
    for (int i = 0; i < 150; ++i)
        ys[static_cast<std::size_t>(i)] = static_cast<float>(i % 17);
    // Plot 5 is shown beforehand to prove that the run hides plots beyond the data: three rows
    // leave only plots 0 to 2 visible.
    graph->plot(5)->setVisible(true);
    graph->put("XData", Variant(SafeArray::ofFloats(xs)));
    events.clear();
    graph->put("YData", Variant(SafeArray::ofFloats2D(3, 50, ys)));
    // Without a window the traces (and their alarm pass) wait for the next paint.
    EXPECT_EQ(events,
              (Events{"RunBlock", "DataReady(0)", "ErrorOut", "ValidateGroup(6)", "ControlOut"}));
    for (int j = 0; j < 32; ++j)
        EXPECT_EQ(graph->plot(j)->visible(), j < 3) << j;
    EXPECT_EQ(plotY(2), std::vector<float>(ys.begin() + 100, ys.end()));
    const Variant out = graph->get("OutputData");
    ASSERT_TRUE(out.isArray());
    const SafeArray& a = out.array();
    EXPECT_EQ(a.elementType(), VT_R4);
    // The output has the X row first and then the three Y rows, each 50 long, so row r, column c
    // is at r * 50 + c. Index 50 + 7 is therefore ys[7], and 150 + 49 is the last point of the
    // third Y row, ys[149].
    EXPECT_EQ(a.declaredBound(0).count, 4u);
    EXPECT_EQ(a.declaredBound(1).count, 50u);
    EXPECT_EQ(a.data<float>()[49], xs[49]);
    EXPECT_EQ(a.data<float>()[50 + 7], ys[7]);
    EXPECT_EQ(a.data<float>()[150 + 49], ys[149]);
}

TEST_F(GraphTest, RowVisibilityAndLabelPrecisionFollowOnlyAChangedRowCount) {
    wire();
    graph->put("XMax", 0.05f);
    graph->put("XData", floats({0, 0.01f, 0.02f}));
    // The first run brings a row count of one, which shows plot 0 and sets the label precision to
    // 2 for the range up to 0.05.
    graph->put("YData", floats({1, 2, 3}));
    EXPECT_TRUE(graph->plot(0)->visible());
    EXPECT_EQ(graph->xAxis()->majorTick().labelPrecision(), 2);
    // Both settings are changed by hand between two runs of one row each. The second run must
    // replace the points but keep these choices, or every update would undo the user's own
    // settings.
    graph->plot(1)->setVisible(true);
    graph->xAxis()->majorTick().setLabelPrecision(5);
    graph->put("YData", floats({4, 5, 6}));
    EXPECT_TRUE(graph->plot(1)->visible()) << "the same row count changes no visibility";
    EXPECT_EQ(graph->xAxis()->majorTick().labelPrecision(), 5);
    EXPECT_EQ(plotY(0), (std::vector<float>{4, 5, 6}));
}

TEST_F(GraphTest, RunWithoutXDataKeepsTheOldPoints) {
    // These points are stored before wiring, so the run without XData has something it could
    // wrongly overwrite.
    ASSERT_TRUE(graph->updatePlot(0, 2, std::vector<float>{0, 1}, std::vector<float>{8, 9}));
    wire();
    graph->put("YData", floats({1, 2, 3}));
    EXPECT_EQ(plotY(0), (std::vector<float>{8, 9}));
    const Variant output = graph->get("OutputData");
    const SafeArray& out = output.array();
    EXPECT_EQ(out.declaredBound(0).count, 2u);
    EXPECT_EQ(out.data<float>()[0], 0.0f) << "the X row has no source: zeros";
    // Rows are three long here, so index 3 + 2 is the last point of the Y row: the Y data reaches
    // the output even though the plot kept its old points.
    EXPECT_EQ(out.data<float>()[3 + 2], 3.0f);
}

// Runs the alarm pass on live data. The window matters: without one the traces and their alarm
// pass would wait for a paint, and no alarm events would follow the YData write.
class GraphAlarmTest : public GraphTest {
protected:
    void SetUp() override {
        showInWindow();
        wire();
        // Option 1 reports changes of state only. The low limit becomes -5 on Y axis 0, the axis
        // YIndex selects by default, while the high limit keeps its default of 10.
        graph->yAxis(0)->scale().setAlarmOptions(1);
        graph->put("LowAlarm", -5.0f);
        graph->put("XData", floats({0, 0.25f, 0.5f, 0.75f, 1}));
        events.clear();
    }
    // Keeps the alarm events and the validations of groups 4 and 5 in the order they fired,
    // dropping the run's other events. Group 4 appears when the low alarm has nothing new to
    // report, group 5 likewise for the high alarm.
    Events alarmEvents() const {
        Events out;
        for (const std::string& e : events)
            if (e.find("Alarm") != std::string::npos || e.starts_with("ValidateGroup(4") ||
                e.starts_with("ValidateGroup(5"))
                out.push_back(e);
        return out;
    }
};

TEST_F(GraphAlarmTest, TransitionsFireOncePerChange) {
    // The fourth point, -6, lies below the limit of -5, so the low alarm starts; the high side
    // reports itself valid.
    graph->put("YData", floats({0, 0, 0, -6, 0}));
    EXPECT_EQ(alarmEvents(), (Events{"LowAlarmExceeded(0)", "ValidateGroup(5)"}));
    EXPECT_TRUE(graph->lowAlarmState());
    events.clear();
    // Returning to the range is a change too and fires the same event. Only LowAlarmState tells
    // the end of an alarm from its start.
    graph->put("YData", floats({0, 0, 0, 0, 0}));
    EXPECT_EQ(alarmEvents(), (Events{"LowAlarmExceeded(0)", "ValidateGroup(5)"}));
    EXPECT_FALSE(graph->lowAlarmState());
}

TEST_F(GraphAlarmTest, OnlyPointsAfterTheFirstOfTheFirstVisibleRowCount) {
    // The -6 is the first point, which the pass does not examine, so both sides report valid.
    graph->put("YData", floats({-6, 0, 0, 0, 0}));
    EXPECT_EQ(alarmEvents(), (Events{"ValidateGroup(4)", "ValidateGroup(5)"}));
    events.clear();
    // Index 7 is the third point of the second row. The first visible row is all zeros, so this -6
    // raises no alarm.
    std::vector<float> twoRows{0, 0, 0, 0, 0, 0, 0, -6, 0, 0};
    graph->put("YData", Variant(SafeArray::ofFloats2D(2, 5, twoRows)));
    EXPECT_EQ(alarmEvents(), (Events{"ValidateGroup(4)", "ValidateGroup(5)"}));
    EXPECT_FALSE(graph->lowAlarmState());
}

TEST_F(GraphAlarmTest, EachUpdateOptionFiresBothEveryPass) {
    // With option 0 both events fire on every pass, even though no point here is beyond a limit.
    // The high event comes first, whereas option 1 reports the low side first.
    graph->yAxis(0)->scale().setAlarmOptions(0);
    graph->put("YData", floats({0, 0, 0, 0, 0}));
    EXPECT_EQ(alarmEvents(), (Events{"HighAlarmExceeded(0)", "LowAlarmExceeded(0)"}));
}

// Checks the decision table directly: previous states and hits go in, the ordered events and new
// states come out.
TEST(ChartAlarmTest, EvaluationTable) {
    using enum charts::ChartAlarmEvent;
    struct Case {
        int options;
        bool lowHit, highHit, lowState, highState;
        std::vector<charts::ChartAlarmEvent> events;
        bool lowAfter, highAfter;
    };
    // With option 2 a state latches: in the fifth row nothing is hit, yet both states stay true. A
    // latched side reports valid, and only a new hit fires, as the low side does in the fourth
    // row. With option 7 hits change neither events nor states.
    const Case cases[] = {
        {0, false, false, true, true, {kHighAlarmExceeded, kLowAlarmExceeded}, false, false},
        {1, true, false, false, false, {kLowAlarmExceeded, kHighValid}, true, false},
        {1, true, true, true, true, {kLowValid, kHighValid}, true, true},
        {2, true, true, false, true, {kLowAlarmExceeded, kHighValid}, true, true},
        {2, false, false, true, true, {kLowValid, kHighValid}, true, true},
        {7, true, true, false, false, {kLowValid, kHighValid}, false, false},
    };
    for (const Case& c : cases) {
        charts::ChartAlarm alarm;
        // The old states go in first, then the points are examined, and evaluate comes last
        // because it weighs the collected hits against those states. The value -2 is below the low
        // limit of -1, and 2 is above the high limit of 1.
        alarm.setLowState(c.lowState);
        alarm.setHighState(c.highState);
        if (c.lowHit) alarm.examine(-2.0f, -1.0f, 1.0f);
        if (c.highHit) alarm.examine(2.0f, -1.0f, 1.0f);
        alarm.examine(-1.0f, -1.0f, 1.0f); // on the limit: no hit
        EXPECT_EQ(alarm.evaluate(c.options), c.events) << "options " << c.options;
        EXPECT_EQ(alarm.lowState(), c.lowAfter);
        EXPECT_EQ(alarm.highState(), c.highAfter);
    }
    // Clearing under option 1 does nothing, while under option 2 it releases the latch and fires
    // both events, although only the low state was set.
    charts::ChartAlarm alarm;
    alarm.setLowState(true);
    EXPECT_TRUE(alarm.clear(1).empty());
    EXPECT_TRUE(alarm.lowState());
    EXPECT_EQ(alarm.clear(2), (std::vector{kLowAlarmExceeded, kHighAlarmExceeded}));
    EXPECT_FALSE(alarm.lowState());
}

TEST_F(GraphTest, WiredScaleWritesAreInputsEvenWhenRefused) {
    wire();
    // YMin and YMax act on the axis that YIndex selects, so the index has to be written first.
    graph->put("YIndex", 2);
    graph->put("YMax", 50.0f);
    EXPECT_EQ(graph->yAxis(2)->scale().maxValue(), 50.0f);
    events.clear();
    graph->put("YMin", 99.0f); // above MaxValue: the scale refuses
    EXPECT_EQ(graph->yAxis(2)->scale().minValue(), -10.0f);
    EXPECT_EQ(events.front(), "RunBlock") << "a refused write still completes the inputs";
}

TEST_F(GraphTest, DesignModeShowsSampleCurvesOnTheVisiblePlots) {
    // Design mode is set before any plot is shown, because showing a plot is what gives it its
    // sample curve and hiding it removes the points again.
    container.setUserMode(false);
    graph->plot(0)->setVisible(true);
    EXPECT_EQ(graph->plot(0)->pointCount(), 100u);
    EXPECT_EQ(graph->plot(1)->pointCount(), 0u);
    graph->plot(1)->setVisible(true);
    EXPECT_EQ(graph->plot(1)->pointCount(), 100u);
    const std::span<const float> x = graph->plot(1)->xBuffer();
    EXPECT_FLOAT_EQ(x[0], 0.0f);
    EXPECT_FLOAT_EQ(x[99], 0.99f);
    // The bounds are offsets from -10, the default MinValue of the Y axes, so the sample curves
    // lie between -12 and -6.
    for (float y : graph->plot(1)->yBuffer()) {
        EXPECT_GE(y, -10.0f - 2.0f);
        EXPECT_LE(y, -10.0f + 4.0f);
    }
    graph->plot(0)->setVisible(false);
    EXPECT_EQ(graph->plot(0)->pointCount(), 0u);
}

TEST_F(GraphTest, PersistenceRoundTripAndOldVersions) {
    graph->put("YIndex", 5);
    graph->yAxis(3)->setVisible(true);
    graph->plot(7)->setLineWidth(3);
    graph->put("PlotBackground", 0x112233u);
    persist::PropertyStream out;
    graph->save(out);
    // A fresh control takes the saved bytes, so each value checked below can only have come from
    // the stored data.
    Ref<CGraphCtrl> loaded = makeRef<CGraphCtrl>();
    loaded->load(persist::PropertyStream::fromBytes(out.bytes()));
    EXPECT_EQ(loaded->yIndex(), 5);
    EXPECT_TRUE(loaded->yAxis(3)->visible());
    EXPECT_EQ(loaded->plot(7)->lineWidth(), 3);
    EXPECT_EQ(loaded->plotBackgroundColor(), 0x112233u);

    // Version 0x20000 data has no YIndex: it is 0 after the load.
    persist::PropertyBag bag;
    bag.write("_Version", persist::StoredValue::version(0x20000));
    bag.write("YIndex", persist::StoredValue{persist::ValueType::Long, std::int32_t{4}});
    Ref<CGraphCtrl> old = makeRef<CGraphCtrl>();
    // Starting from 6 separates three outcomes: 6 would mean the load left the property alone, 4
    // that it read the stray entry, and 0 that it reset the value for this old version.
    old->put("YIndex", 6);
    EXPECT_NO_THROW(old->load(bag));
    EXPECT_EQ(old->yIndex(), 0);
    EXPECT_TRUE(old->yAxis(0)->visible());
    EXPECT_FALSE(old->yAxis(1)->visible());
    EXPECT_FALSE(old->plot(0)->visible());

    // Nine is above the highest axis index, 7, so the load must throw and not clamp it.
    persist::PropertyBag bad;
    bad.write("YIndex", persist::StoredValue{persist::ValueType::Long, std::int32_t{9}});
    EXPECT_THROW(loaded->load(bad), persist::PersistError);
    EXPECT_EQ(loaded->yIndex(), 5) << "a refused load leaves the control as it was";
}

TEST(GraphRegistrationTest, ProgIdTypesAndTable) {
    const registry::ClassInfo* info = registry::ClassTable::instance().find("KORVEX.GraphCtrl.1");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bitmapId, 236u);
    // The ProgID is given in lower case here to show that the lookup ignores case, as COM does.
    Ref<control::ControlBase> created =
        registry::ClassTable::instance().create("korvex.graphctrl.1");
    EXPECT_NE(dynamic_cast<CGraphCtrl*>(created.get()), nullptr);

    TypeLibrary library;
    CGraphCtrl::registerTypes(library);
    for (const char* name : {"_DGraph", "_DualGraph", "_DGraphEvents", "IAxis", "IPlot"})
        EXPECT_TRUE(library.hasInterface(name)) << name;
    const InterfaceInfo& table = CGraphCtrl::graphInterface();
    // The position gives the DispId: XAxis is 1 and OrvaneInfo is 30. Clients may bind to these
    // numbers, so inserting or reordering a member would break them even if every name stayed.
    const char* names[] = {"XAxis",
                           "YAxis",
                           "PlotBackground",
                           "Plot",
                           "UpdatePlot",
                           "DrawPlots",
                           "ControlIn",
                           "InvalidProperty",
                           "CancelBlock",
                           "StatusCode",
                           "UIActive",
                           "XMin",
                           "XMax",
                           "YMin",
                           "YMax",
                           "LowAlarm",
                           "HighAlarm",
                           "YIndex",
                           "XData",
                           "YData",
                           "Cursors",
                           "OutputData",
                           "ShowHelp",
                           "QuickHelp",
                           "ShowPropertyPages",
                           "PropertyValid",
                           "AlarmClear",
                           "LowAlarmState",
                           "HighAlarmState",
                           "OrvaneInfo"};
    for (int i = 0; i < 30; ++i) {
        const MemberInfo* m = table.find(DispId{i + 1});
        ASSERT_NE(m, nullptr) << i + 1;
        EXPECT_EQ(m->name, names[i]);
    }
    const EventInterfaceInfo& events = CGraphCtrl::graphEvents();
    EXPECT_EQ(events.find(DispId{1})->name, "CursorValue");
    EXPECT_EQ(events.find(DispId{10})->name, "ValidateGroup");
}

} // namespace
} // namespace korvex::testing
