/*
 * Tests the Scope through its C++ methods and through automation calls by name: defaults, sweep
 * positions, refused input, wired runs, saved state and registration. The sweep has a position for
 * X = 0 and one for each spacing up to the end of the range, and new values go in from position 1
 * on. updatePlot writes into the plot buffers, while DrawPlots fixes where the next update starts,
 * so a second update without DrawPlots in between overwrites the first. The X range and the
 * spacing limit each other, and a new sweep length empties the plots.
 */
#include "scope_fixture.h"

#include "charts/scope.h"
#include "core/automation/typelib.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"
#include "core/registry/class_table.h"

#include <algorithm>
#include <limits>

namespace korvex::testing {
namespace {

using charts::CScopeCtrl;

// Each test gets a new control that the fixture's constructor has already reset, but no window.
// Tests that depend on drawing in one call showInWindow before they write data.
class ScopeTest : public ::testing::Test, protected SampledChartFixture<CScopeCtrl> {
protected:
    CScopeCtrl& scope() { return *chart; }
    // Returns a copy, because the span views the plot's own buffer and would show later writes to
    // it.
    std::vector<float> sweepBuffer(int plot) const {
        std::span<const float> y = chart->plot(plot)->yBuffer();
        return {y.begin(), y.end()};
    }
    // Goes through invoke so that a refusal comes back as a result with its number, help context
    // and text. It checks nothing itself; the caller has to examine the result.
    InvokeResult putFails(const char* name, Variant value) {
        std::vector<Variant> args{std::move(value)};
        return chart->invoke(MemberRef(name), InvokeKind::PropertyPut, args);
    }
};

TEST_F(ScopeTest, ResetGivesTheSharedChartDefaultsAndSizesTheSweep) {
    const charts::CAxis& x = *scope().xAxis();
    EXPECT_EQ(x.scale().minValue(), 0.0f);
    EXPECT_EQ(x.position(), 2);
    EXPECT_EQ(x.majorTick().numOfTicks(), 4);
    EXPECT_FALSE(x.showMajorGrid() || scope().yAxis(0)->showMajorGrid()) << "grids stay off";
    EXPECT_EQ(scope().yAxis(3)->scale().maxValue(), 10.0f);
    EXPECT_EQ(scope().plotBackgroundColor(), 0xDCE6F0u);
    EXPECT_EQ(scope().plot(6)->color(), 0x800080u);
    EXPECT_EQ(scope().extent(), (gfx::Size{217, 147}));
    const double range = x.scale().maxValue();
    EXPECT_FLOAT_EQ(scope().xSpacing(), static_cast<float>(0.1 * range));
    // A spacing of a tenth of the range gives 10 steps, and the position at 0 makes 11.
    EXPECT_EQ(scope().sweep().length(), 11);
}

TEST_F(ScopeTest, ABatchThatRunsPastTheEndRestartsTheSweep) {
    useXRange10(0.5f);
    ASSERT_EQ(scope().sweep().length(), 21);
    const std::vector<float> values = ramp(25); // 1 .. 25
    ASSERT_TRUE(scope().updatePlot(0, 25, values));
    const std::vector<float> buffer = sweepBuffer(0);
    // Values 1 to 20 fill positions 1 to 20. Then 20 is carried over to position 0, and 21 to 25
    // go to positions 1 to 5.
    EXPECT_EQ(buffer[0], 20.0f) << "the new sweep starts from the last value of the old one";
    EXPECT_EQ(std::vector<float>(buffer.begin() + 1, buffer.begin() + 6),
              (std::vector<float>{21, 22, 23, 24, 25}));
    EXPECT_EQ(scope().sweep().writePosition(), 5);
    EXPECT_TRUE(scope().sweep().fullRedraw());
    EXPECT_TRUE(scope().plot(0)->xBuffer().empty());
}

TEST_F(ScopeTest, UpdatesBetweenTwoRedrawsStartAtTheSamePosition) {
    useXRange10(0.5f);
    ASSERT_TRUE(scope().updatePlot(0, 5, ramp(5, 1)));
    // No DrawPlots has come in between, so this update starts at position 1 again, as does the one
    // for plot 1 below. Several plots updated one after another stay aligned this way.
    ASSERT_TRUE(scope().updatePlot(0, 5, ramp(5, 11)));
    ASSERT_TRUE(scope().updatePlot(1, 5, ramp(5, 21)));
    const std::vector<float> buffer = sweepBuffer(0);
    EXPECT_EQ(std::vector<float>(buffer.begin() + 1, buffer.begin() + 6), ramp(5, 11))
        << "the second update overwrote the first";
    EXPECT_EQ(sweepBuffer(1)[5], 25.0f);
    scope().DrawPlots();
    ASSERT_TRUE(scope().updatePlot(0, 2, ramp(2, 31)));
    EXPECT_EQ(sweepBuffer(0)[6], 31.0f) << "after DrawPlots the sweep goes on";
    // The write position already counts the two values that are not drawn yet: 5 + 2 = 7.
    EXPECT_EQ(scope().sweep().writePosition(), 7);
}

TEST_F(ScopeTest, UpdatePlotRefusals) {
    std::vector<Variant> args{Variant(std::int16_t{32}), Variant(1), floatArray({1})};
    InvokeResult r = scope().invoke(MemberRef("UpdatePlot"), InvokeKind::Method, args);
    EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYARRAYINDEX);
    EXPECT_EQ(r.helpContext, 113u);
    // A count of 0 and an empty variant give False without an error, unlike the bad plot index
    // above and the count larger than the array below, which raise.
    EXPECT_FALSE(scope().call("UpdatePlot", std::int16_t{0}, 0, floatArray({1})).boolean());
    EXPECT_FALSE(scope().call("UpdatePlot", std::int16_t{0}, 1, Variant()).boolean());
    std::vector<Variant> tooFew{Variant(std::int16_t{0}), Variant(4), floatArray({1, 2})};
    r = scope().invoke(MemberRef("UpdatePlot"), InvokeKind::Method, tooFew);
    EXPECT_EQ(r.description, "Input data is not the correct format. ")
        << "never reads past the values given";
    // None of the refusals moved the sweep, so the single number that follows lands at position 1.
    // It needs no array around it.
    EXPECT_EQ(scope().sweep().writePosition(), 0);
    EXPECT_TRUE(scope().call("UpdatePlot", std::int16_t{0}, 1, 3.5).boolean());
    EXPECT_EQ(sweepBuffer(0)[1], 3.5f);
}

TEST_F(ScopeTest, TheXAxisStaysLinearFromZero) {
    useXRange10(0.5f);
    objects::CLinearScale& x = scope().xAxis()->scale();
    // This write is corrected, not refused: the 2 becomes 0 and no error is raised. The write of
    // Inverted below is undone in the same way.
    x.setMinValue(2.0f);
    EXPECT_EQ(x.minValue(), 0.0f);
    x.setInverted(true);
    EXPECT_FALSE(x.inverted());
    EXPECT_EQ(scope().sweep().length(), 21);

    // A range below the spacing is refused with 115 before anything changes.
    changed.clear();
    std::vector<Variant> args{Variant(0.2f)};
    InvokeResult r = x.invoke(MemberRef("MaxValue"), InvokeKind::PropertyPut, args);
    EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(r.helpContext, 115u);
    EXPECT_EQ(x.maxValue(), 10.0f);
    EXPECT_EQ(scope().xSpacing(), 0.5f);
    EXPECT_EQ(scope().sweep().length(), 21);
    // A refused write must not send a change notification either, which is why the list was
    // cleared first.
    EXPECT_TRUE(changed.empty());
}

TEST_F(ScopeTest, XSpacingMustLieWithinTheXRange) {
    useXRange10(0.5f);
    ASSERT_TRUE(scope().updatePlot(0, 3, ramp(3)));
    // Zero and negative spacings give no usable number of positions, and 10.5 is longer than the
    // whole range of 10.
    for (float bad : {0.0f, -1.0f, 10.5f}) {
        const InvokeResult r = putFails("XSpacing", Variant(bad));
        EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE) << bad;
        EXPECT_EQ(r.helpContext, 115u) << bad;
        EXPECT_EQ(scope().xSpacing(), 0.5f);
    }
    // The point count is the full sweep length of 21, although only 3 values were written.
    EXPECT_EQ(scope().plot(0)->pointCount(), 21u) << "refusals keep the sweep";
    changed.clear();
    scope().put("XSpacing", 1.0f);
    // 10 / 1 gives 10 steps, and with the position at 0 the sweep has 11.
    EXPECT_EQ(scope().sweep().length(), 11);
    EXPECT_EQ(scope().plot(0)->pointCount(), 0u) << "a new sweep length empties the plots";
    EXPECT_EQ(changed, (std::vector<DispId>{CScopeCtrl::kDispXSpacing}));
    EXPECT_TRUE(scope().isModified());
}

TEST_F(ScopeTest, DataReadsBackAsWrittenEvenWhenRefused) {
    const InvokeResult r = putFails("Data", Variant(std::string("abc")));
    EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(r.helpContext, 0u);
    EXPECT_EQ(r.description, "Input data is not the correct format. ");
    // The property keeps the refused string, so a caller learns of the refusal from the error and
    // not by reading Data back.
    EXPECT_EQ(scope().get("Data").bstr(), "abc");
}

TEST_F(ScopeTest, AWiredRunShowsOneSweepOfTheRow) {
    showInWindow();
    wire();
    std::vector<float> row = ramp(100, -50.0f);
    for (float& v : row)
        v /= 10.0f; // -5 .. 4.9, inside the alarm values
    scope().put("Data", floatArray(row));
    // The direct redraw examines the new values: no alarm, both alarm outputs valid.
    EXPECT_EQ(events, (Events{"RunBlock", "ValidateGroup(4)", "ValidateGroup(5)", "DataReady(0)",
                              "ErrorOut", "ValidateGroup(6)", "ControlOut"}));
    // The X range is fitted to the row: 100 values take 100 steps, and with position 0 the sweep
    // has 101 positions.
    EXPECT_FLOAT_EQ(scope().xAxis()->scale().maxValue(), 100 * scope().xSpacing());
    EXPECT_EQ(scope().sweep().length(), 101);
    EXPECT_TRUE(scope().plot(0)->visible());
    EXPECT_FALSE(scope().plot(1)->visible());
    EXPECT_EQ(sweepBuffer(0)[100], row.back());
    // The wired run has drawn its values itself; this test does not call DrawPlots.
    EXPECT_EQ(scope().sweep().drawnPosition(), 100);

    // The next run of the same length wraps once and shows the whole new row.
    std::vector<float> next = row;
    std::reverse(next.begin(), next.end());
    scope().put("Data", floatArray(next));
    // The sweep was full at position 100, so the first new value wraps it. Position 0 takes the
    // old row's last value, 4.9, and the new row fills positions 1 to 100.
    EXPECT_EQ(sweepBuffer(0)[0], row.back());
    const std::vector<float> buffer = sweepBuffer(0);
    EXPECT_EQ(std::vector<float>(buffer.begin() + 1, buffer.end()), next);
    EXPECT_EQ(scope().get("Data").array().data<float>()[0], next[0]);
}

TEST_F(ScopeTest, WiredAlarmsExamineTheNewValuesOfEveryPlot) {
    showInWindow();
    wire();
    scope().yAxis(0)->scale().setAlarmOptions(1);
    scope().put("LowAlarm", -5.0f);
    // Drops what the set-up writes recorded, so that the search below sees only events of the Data
    // write.
    events.clear();
    std::vector<float> rows(2 * 10, 0.0f);
    // The rows lie one after another, so index 14 is the fifth value of the second row. It is the
    // only value below the alarm limit of -5.
    rows[10 + 4] = -6.0f; // second row
    scope().put("Data", Variant(SafeArray::ofFloats2D(2, 10, rows)));
    EXPECT_TRUE(scope().lowAlarmState());
    EXPECT_NE(std::find(events.begin(), events.end(), "LowAlarmExceeded(0)"), events.end());
}

TEST_F(ScopeTest, PersistenceKeepsTheSpacingAndRefusesABadOne) {
    useXRange10(0.25f);
    scope().put("YIndex", 3);
    persist::PropertyStream out;
    scope().save(out);
    Ref<CScopeCtrl> loaded = makeRef<CScopeCtrl>();
    loaded->load(persist::PropertyStream::fromBytes(out.bytes()));
    EXPECT_EQ(loaded->xSpacing(), 0.25f);
    EXPECT_EQ(loaded->yIndex(), 3);
    // 10 / 0.25 gives 40 steps, plus the position at 0.
    EXPECT_EQ(loaded->sweep().length(), 41) << "the load sizes the sweep";

    // NaN is in the list because it compares false with every number and would slip past a plain
    // test for zero or less.
    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        persist::PropertyBag bag;
        bag.write("XSpacing", persist::StoredValue{persist::ValueType::Float, bad});
        EXPECT_THROW(loaded->load(bag), persist::PersistError) << bad;
        // A load that raises must leave the control with the spacing it had before.
        EXPECT_EQ(loaded->xSpacing(), 0.25f);
    }
    // A stored spacing beyond the range is corrected, quietly.
    persist::PropertyBag wide;
    for (const char* key : {"XAxis.LinScaleMn", "XAxis.LinScaleLo"})
        wide.write(key, persist::StoredValue{persist::ValueType::Float, 0.0f});
    for (const char* key : {"XAxis.LinScaleMx", "XAxis.LinScaleHi"})
        wide.write(key, persist::StoredValue{persist::ValueType::Float, 2.0f});
    wide.write("XSpacing", persist::StoredValue{persist::ValueType::Float, 5.0f});
    EXPECT_NO_THROW(loaded->load(wide));
    // A spacing of 5 does not fit a range of 2, so the load replaces it with a tenth of the range,
    // 0.2. A property write of such a spacing is refused with 115 instead.
    EXPECT_FLOAT_EQ(loaded->xSpacing(), 0.2f);
}

TEST(ScopeRegistrationTest, ProgIdTypesAndTable) {
    const registry::ClassInfo* info = registry::ClassTable::instance().find("KORVEX.ScopeCtrl.1");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bitmapId, 237u);
    Ref<control::ControlBase> created =
        registry::ClassTable::instance().create("KORVEX.ScopeCtrl.1");
    EXPECT_NE(dynamic_cast<CScopeCtrl*>(created.get()), nullptr);
    TypeLibrary library;
    CScopeCtrl::registerTypes(library);
    for (const char* name : {"_DScope", "_DualScope", "_DScopeEvents", "IAxis", "IPlot"})
        EXPECT_TRUE(library.hasInterface(name)) << name;
    // The order matters: the name at index id - 1 belongs to dispatch id id. Clients can bind to
    // these numbers, so inserting or reordering a name here means changing ids they rely on.
    const char* names[] = {"XAxis",
                           "YAxis",
                           "PlotBackground",
                           "Plot",
                           "UpdatePlot",
                           "DrawPlots",
                           "XSpacing",
                           "ControlIn",
                           "InvalidProperty",
                           "CancelBlock",
                           "StatusCode",
                           "UIActive",
                           "YMin",
                           "YMax",
                           "LowAlarm",
                           "HighAlarm",
                           "YIndex",
                           "HorizontalSpacing",
                           "Data",
                           "Cursors",
                           "ShowHelp",
                           "QuickHelp",
                           "ShowPropertyPages",
                           "PropertyValid",
                           "AlarmClear",
                           "LowAlarmState",
                           "HighAlarmState",
                           "OrvaneInfo"};
    const InterfaceInfo& table = CScopeCtrl::scopeInterface();
    for (DispId id = 1; id <= 28; ++id) {
        const MemberInfo* m = table.find(id);
        // Ends the test on a missing id, because m is dereferenced right after.
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(m->name, names[id - 1]);
    }
}

} // namespace
} // namespace korvex::testing
