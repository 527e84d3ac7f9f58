/*
 * Checks the bar meter from outside: its reset values, its scale and alarm rules, when it
 * processes an input, and how it stores and registers itself. Each test gets a new control in its
 * own headless container, with the fired events recorded as text. Until wire() is called, a write
 * to Value is only stored and a bad property write fails in the call itself; afterwards a write
 * runs the block, which moves the pointers and reports errors as a status code. Tests that compare
 * the whole event list therefore clear it before the write they examine.
 */
#include "gauge_fixture.h"
#include "gauges/bar_meter.h"

#include "core/automation/safearray.h"
#include "core/automation/typelib.h"
#include "core/persist/property_bag.h"
#include "core/registry/class_table.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using gauges::CBarMeterCtrl;
using Events = std::vector<std::string>;

// TEST_F derives a class from this one for each test, so protected inheritance is enough for the
// test bodies to reach control, container and events.
class BarMeterTest : public ::testing::Test, protected GaugeFixture<CBarMeterCtrl> {
protected:
    objects::CLinearScale& scale() { return control->linearScaleRef(); }
};

TEST_F(BarMeterTest, NewMeterHasItsResetValues) {
    EXPECT_EQ(control->extent(), (gfx::Size{53, 164}));
    EXPECT_EQ(scale().minValue(), -10.0f);
    EXPECT_EQ(scale().maxValue(), 10.0f);
    EXPECT_EQ(scale().lowAlarmValue(), -10.0f) << "the limits follow the ends";
    EXPECT_EQ(scale().highAlarmValue(), 10.0f);
    EXPECT_EQ(control->majorTicks().numOfTicks(), 4);
    EXPECT_EQ(control->minorTicks().numOfTicks(), 3);
    // All four pointers exist from the start with the same style and colour, but only pointer 0 is
    // visible until a reading needs more.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(control->pointer(i).style(), objects::kPointerFillToMin) << i;
        EXPECT_EQ(control->pointer(i).color(), 0x0000AAu) << i;
        EXPECT_FALSE(control->pointer(i).showValue()) << i;
        EXPECT_EQ(control->pointer(i).visible(), i == 0 ? 1 : 0) << i;
    }
    // Creating and siting the control must not count as an edit.
    EXPECT_FALSE(control->isModified());
}

TEST_F(BarMeterTest, PointerIndexOutsideZeroToThreeFailsWith108) {
    // 4 is the first index past the upper end and 3, tried below, the last good one, so the pair
    // pins the limit exactly.
    Variant index[1] = {Variant(std::int16_t{4})};
    const InvokeResult bad = control->invoke(MemberRef("Pointer"), InvokeKind::PropertyGet, index);
    EXPECT_EQ(bad.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(bad.helpContext, 108u);
    EXPECT_EQ(bad.description, "Pointer index must be 0-3");
    index[0] = Variant(std::int16_t{3});
    const InvokeResult good = control->invoke(MemberRef("Pointer"), InvokeKind::PropertyGet, index);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value.dispatch().get(), &control->pointer(3));
    // From here the same kind of mistake returns an empty object and leaves a status code instead
    // of failing the call.
    wire();
    EXPECT_FALSE(control->pointerObject(-1)) << "wired: a status code, no error";
    EXPECT_EQ(control->statusCode(), static_cast<std::int32_t>(TYPE_E_TYPEMISMATCH));
}

TEST_F(BarMeterTest, DesignModeSpreadsThePointersOverTheScale) {
    // Design mode has no readings to show, so pointer i stands at (i + 1) quarters of the range:
    // 25, 50, 75 and 100 on a scale from 0 to 100.
    container.setUserMode(false);
    control->put("YMin", 0.0f);
    control->put("YMax", 100.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(control->pointer(i).value(), 25.0f * (i + 1)) << i;
    EXPECT_TRUE(control->isModified());
}

TEST_F(BarMeterTest, LogScaleSetsDecadeTicks) {
    // The ends become positive before the log scale is switched on, because the reset minimum of
    // -10 has no logarithm.
    scale().setAll(1, 1000, 1, 1000, false, false);
    scale().setLog(true);
    // Ticks at the two ends are not counted: from 1 to 1000 the decades between are 10 and 100,
    // hence 2. The 8 minor ticks are the multiples 2 to 9 within a decade.
    EXPECT_EQ(control->majorTicks().numOfTicks(), 2);
    EXPECT_EQ(control->minorTicks().numOfTicks(), 8);
    scale().setMaxValue(10);
    EXPECT_EQ(control->majorTicks().numOfTicks(), 0) << "ticks at 1 and 10";
}

TEST_F(BarMeterTest, ScaleErrorsRaiseOutsideWiredModeAndBecomeAStatusCodeInside) {
    // 20 lies above the scale's maximum of 10, so it cannot be a low alarm limit.
    Variant twenty[1] = {Variant(20.0f)};
    const InvokeResult refused =
        control->invoke(MemberRef("LowAlarm"), InvokeKind::PropertyPut, twenty);
    EXPECT_EQ(refused.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(refused.helpContext, 104u);
    wire();
    // The call now succeeds although the limit is refused and stays at -10. The refusal shows only
    // in ErrorOut, whose number is TYPE_E_TYPEMISMATCH (0x80028CA0) as a signed decimal.
    EXPECT_TRUE(control->invoke(MemberRef("LowAlarm"), InvokeKind::PropertyPut, twenty).ok());
    EXPECT_EQ(scale().lowAlarmValue(), -10.0f);
    // The run that the write completed reports the status code.
    EXPECT_NE(std::find(events.begin(), events.end(), "ErrorOut(-2147316576)"), events.end());
}

TEST_F(BarMeterTest, ValueIsProcessedOnlyByABlockRun) {
    control->put("Value", 4.0f);
    EXPECT_EQ(control->pointer(0).value(), 0.0f) << "not wired: no run";
    EXPECT_EQ(control->value(), Variant(4.0f)) << "shown at once outside a run";
    EXPECT_TRUE(control->isModified());
    wire();
    events.clear();
    // The value is the one already held, yet writing it still runs the block and moves the pointer
    // from 0 to 4. An unchanged input is not skipped.
    control->put("Value", 4.0f);
    EXPECT_EQ(control->pointer(0).value(), 4.0f);
    EXPECT_EQ(events, (Events{"RunBlock", "ErrorOut(0)", "DataReady(0)", "ValidateGroup(4)",
                              "ValidateGroup(5)", "ControlOut"}));
}

TEST_F(BarMeterTest, TwoSeriesSetTwoPointersAndEvaluateTheAlarmsForBoth) {
    scale().setLowAlarmValue(0.0f);
    scale().setHighAlarmValue(5.0f);
    control->pointer(0).setShowValue(true);
    wire();
    events.clear();
    // Each row of the 2 by 2 array is one series, and its mean goes to the pointer of the same
    // number. With limits 0 and 5, -3 is in the low alarm and 7 in the high one.
    const std::vector<double> series{-2, -4, 6, 8}; // means -3 and 7
    control->put("Value", Variant(SafeArray::ofDoubles2D(2, 2, series)));
    EXPECT_EQ(control->pointersInUse(), 2);
    EXPECT_EQ(control->pointer(0).value(), -3.0f);
    EXPECT_EQ(control->pointer(1).value(), 7.0f);
    EXPECT_EQ(control->pointer(1).visible(), 1);
    EXPECT_TRUE(control->pointer(1).showValue()) << "pointer 0's ShowValue";
    // The states are shared: pointer 0 enters the low alarm, pointer 1 leaves it again.
    EXPECT_EQ(events, (Events{"RunBlock", "ErrorOut(0)", "DataReady(0)", "LowAlarmExceeded(0)",
                              "LowAlarmExceeded(0)", "HighAlarmExceeded(0)", "ControlOut"}));
    // The states left behind are those of the last pointer evaluated: 7 is above both limits, so
    // low is off and high is on.
    EXPECT_FALSE(control->lowAlarmState());
    EXPECT_TRUE(control->highAlarmState());
}

TEST_F(BarMeterTest, TransitionAlarmsFireOnEnteringAndLeaving) {
    scale().setLowAlarmValue(0.0f);
    wire();
    std::vector<int> lowAt;
    // Only a change of state fires: -20 enters the alarm (index 1), -25 stays in it silently, and
    // 5 leaves it (index 3). The opening 5 is no change.
    const float values[] = {5, -20, -25, 5};
    for (int i = 0; i < 4; ++i) {
        events.clear();
        control->put("Value", values[i]);
        if (std::find(events.begin(), events.end(), "LowAlarmExceeded(0)") != events.end())
            lowAt.push_back(i);
    }
    EXPECT_EQ(lowAt, (std::vector<int>{1, 3}));
}

TEST_F(BarMeterTest, AlarmClearResetsFirstTransitionAlarms) {
    scale().setLowAlarmValue(0.0f);
    // This option is set before wiring so that it already holds for the run that enters the alarm.
    scale().setAlarmOptions(2);
    wire();
    control->put("Value", -5.0f);
    ASSERT_TRUE(control->lowAlarmState());
    events.clear();
    // Clearing fires both alarm events, even though only the low alarm was on.
    control->put("AlarmClear", 0);
    EXPECT_EQ(events, (Events{"LowAlarmExceeded(0)", "HighAlarmExceeded(0)"}));
    EXPECT_FALSE(control->lowAlarmState());
}

TEST_F(BarMeterTest, CancelledRunLeavesThePointersButShowsTheValue) {
    wire();
    // This second sink sets CancelBlock while RunBlock is being fired, the moment between the
    // write and its processing. The fixture's own sink keeps recording.
    control->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant>) {
        if (id == gauges::kRunBlock) control->setCancelBlock(true);
    }));
    events.clear();
    control->put("Value", 6.0f);
    // A cancelled run ends with ValidateGroup(0) and fires no ErrorOut, DataReady or ControlOut.
    // The pointer stays at 0, while the Value property still returns the 6 that was written.
    EXPECT_EQ(events, (Events{"RunBlock", "ValidateGroup(0)"}));
    EXPECT_EQ(control->pointer(0).value(), 0.0f);
    EXPECT_EQ(control->value(), Variant(6.0f));
}

TEST_F(BarMeterTest, StoredFormKeepsTheObjectsUnderTheirPrefixes) {
    // Each change differs from its reset value, so a setting lost on the way through the JSON text
    // would show up after loading.
    scale().setLowAlarmValue(-2.0f);
    control->majorTicks().setLabelUnit("V");
    control->pointer(2).setColor(0x00FF00);
    control->pointer(2).setVisible(1);
    persist::PropertyBag bag;
    control->save(bag);
    const std::string json = bag.toJson();
    for (const char* key :
         {"\"scaleLo\"", "\"MajorTickUnit\"", "\"MinorTickn\"", "\"Ptr2.C\"", "\"Ptr3.V\""})
        EXPECT_NE(json.find(key), std::string::npos) << key;

    auto loaded = makeRef<CBarMeterCtrl>();
    loaded->setSite(site);
    loaded->load(persist::PropertyBag::fromJson(json));
    EXPECT_EQ(loaded->linearScaleRef().lowAlarmValue(), -2.0f);
    EXPECT_EQ(loaded->majorTicks().labelUnit(), "V");
    EXPECT_EQ(loaded->pointer(2).color(), 0x00FF00u);
    EXPECT_EQ(loaded->pointer(2).visible(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(loaded->pointer(i).value(), -10.0f) << "user mode: Min";

    // Loading the same text again gives other pointer values, because they depend on the
    // container's mode: pointer 3 moves from -10 to -10 + 20 * 4/4 = 10.
    container.setUserMode(false);
    loaded->load(persist::PropertyBag::fromJson(json));
    EXPECT_EQ(loaded->pointer(3).value(), 10.0f) << "design mode: spread at quarters";
}

TEST_F(BarMeterTest, IsRegisteredWithItsTypes) {
    const registry::ClassInfo* info = registry::ClassTable::instance().find("KORVEX.BarMeterCtrl");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->order, 6);
    // The lower-case name must find the same class, since the lookup ignores case.
    EXPECT_TRUE(dynamic_cast<CBarMeterCtrl*>(
        registry::ClassTable::instance().create("korvex.barmeterctrl").get()));
    TypeLibrary library;
    CBarMeterCtrl::registerTypes(library);
    for (const char* name : {"_DBarMeter", "_DualBarMeter", "_DBarMeterEvents", "ILinearScale",
                             "IPointer", "IMajorTick"})
        EXPECT_TRUE(library.hasInterface(name)) << name;
    const InterfaceInfo& table = CBarMeterCtrl::barMeterInterface();
    // Position decides the dispatch id: names[0] must have id 1 and names[21] id 22. Clients may
    // bind to these numbers, so a new member must not shift the existing ones.
    const char* names[] = {"LinearScale",
                           "MajorTick",
                           "MinorTick",
                           "Pointer",
                           "ControlIn",
                           "InvalidProperty",
                           "CancelBlock",
                           "StatusCode",
                           "UIActive",
                           "YMin",
                           "YMax",
                           "LowAlarm",
                           "HighAlarm",
                           "Value",
                           "ShowHelp",
                           "QuickHelp",
                           "ShowPropertyPages",
                           "PropertyValid",
                           "AlarmClear",
                           "LowAlarmState",
                           "HighAlarmState",
                           "OrvaneInfo"};
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(table.find(DispId{i + 1})->name, names[i]) << i + 1;
}

} // namespace
} // namespace korvex::testing
