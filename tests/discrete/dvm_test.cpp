/*
 * Exercises the meter apart from its pixels: turning readings into digit cells, choosing an alarm
 * zone, averaging array input, firing events and storing properties. Tests write properties by
 * name, as a client would, then look at getters, the redraw counter or the recorded events. A
 * reading can arrive through Value or through ValueIn, and the two differ: a ValueIn write starts
 * a run with its chain of events, while a wired Value write is held as pending. Many expected
 * numbers rest on the default limits -10 and 10 and Resolution 3, which the first test pins.
 */
#include "discrete_fixture.h"

#include "core/automation/safearray.h"
#include "core/persist/property_bag.h"
#include "discrete/dvm.h"
#include "discrete/seven_segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvex::testing {
namespace {

using discrete::CDVMCtrl;
using discrete::DigitCell;

// The control is new for each test, so a test can count on default properties and an empty event
// list until it writes something.
class DvmTest : public ::testing::Test, protected DiscreteFixture<CDVMCtrl> {};

TEST_F(DvmTest, NewMeterIsBlackWithGreenDigitsAndTheDefaultSize) {
    EXPECT_EQ(control->extent(), (gfx::Size{131, 62}));
    EXPECT_EQ(control->backColor(), 0u);
    EXPECT_EQ(control->foreColor(), 0x00FF00u);
    EXPECT_EQ(control->borderStyle(), 3);
    EXPECT_EQ(control->get("Resolution").i2(), 3);
    EXPECT_EQ(control->get("Unit").bstr(), "V DC");
    EXPECT_EQ(control->get("LowAlarmValue").r4(), -10.0f);
    EXPECT_EQ(control->get("HighAlarmValue").r4(), 10.0f);
    EXPECT_EQ(control->get("AlarmOptions").i4(), 1);
    // Creating and siting the control must not count as a change to be saved.
    EXPECT_FALSE(control->isModified());
    // The blanks, trailing ones included, belong to the expected text.
    EXPECT_EQ(control->resolutionDisplayString(), "3  1/2  digits           ");
}

// Digit scan: (text, resolution) -> cells; 'P' point, '-' minus.
TEST(DigitScanTest, CellsOfAReading) {
    // Builds the expected cells from a pattern: a character starts a cell, and the P and - marks
    // after it become flags on that cell. "1P-234" gives four cells: 1 with both flags, then 2, 3
    // and 4.
    auto cells = [](const std::string& pattern) {
        std::vector<DigitCell> out;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            DigitCell c{pattern[i], 0};
            // Marks are consumed by advancing i here, so the outer loop does not take them for
            // digits. The bound is tested first because a mark may end the pattern.
            while (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == '-'))
                c.flags |= pattern[++i] == 'P' ? discrete::kSegmentPoint : discrete::kSegmentMinus;
            out.push_back(c);
        }
        return out;
    };
    // A row has Resolution + 1 cells, and in these cases the first holds a 1 or a blank. 19.99 at
    // 3 fills it: 1, 9 with point, 9, 9. 2345 at 3 does not fit, so the first cell stays blank,
    // 234 follows and the last digit is dropped.
    const std::tuple<float, int, std::string> cases[] = {
        {1.5f, 3, "1P500"},      {5.0f, 3, " 5P00"},       {0.5f, 3, " P500"},
        {-1.234f, 3, "1P-234"}, {2345.0f, 3, " 234"},     {0.0f, 3, " P000"},
        {19.99f, 3, "19P99"},   {-0.25f, 4, " P-2500"},   {123456.0f, 6, "123456P0"},
        {1.0f, 6, "1P000000"},  {7.0f, 4, " 7P000"},
    };
    for (const auto& [value, resolution, expected] : cases) {
        const std::string text = discrete::formatReading(value, resolution);
        EXPECT_EQ(discrete::scanDigitCells(text, resolution), cells(expected))
            << value << " at " << resolution << " (" << text << ")";
    }
    // 3.0e38 has 39 digits before the point; with the point and three decimals that makes 43
    // characters.
    EXPECT_EQ(discrete::formatReading(3.0e38f, 3).size(), 43u) << "no truncation";
    // Text without digits must still yield a full row of Resolution + 1 cells.
    EXPECT_EQ(discrete::scanDigitCells("nan", 3).size(), 4u);
}

TEST_F(DvmTest, ZoneChangesRepaintAndReadingsInAZoneRedrawTheDigits) {
    showInWindow({131, 62});
    // Showing the window may already have drawn digits, so later counts are taken relative to this
    // one.
    const int redraws = control->digitRedraws();
    control->put("Value", 5.0f);
    EXPECT_EQ(control->digitRedraws(), redraws + 1);
    EXPECT_FALSE(win->needsPaint()) << "same zone: the digits in place";

    control->put("LowAlarmColor", 0x0000FF);
    control->put("LowAlarmMessage", "LOW");
    // Clears any paint request left by the property writes above, so that the one found below can
    // come only from the zone change.
    win->validateRect();
    control->put("Value", -11.0f);
    EXPECT_EQ(control->zone(), CDVMCtrl::kZoneLow);
    EXPECT_TRUE(win->needsPaint()) << "a new zone repaints the face";
    EXPECT_EQ(control->faceColor(), 0x0000FFu);
    control->put("Value", -11.0f);
    // The counter still stands at one more than the start: the zone change asked for a window
    // paint instead of an in-place redraw, and the repeated -11 added nothing.
    EXPECT_EQ(control->digitRedraws(), redraws + 1) << "an equal write does nothing";
    control->put("Value", 0.0f);
    EXPECT_EQ(control->zone(), CDVMCtrl::kZoneNormal);
    EXPECT_EQ(control->faceColor(), 0u);
}

TEST_F(DvmTest, AlarmLimitsMayNotCross) {
    // Caught by hand rather than with EXPECT_THROW because the code, help context and text are all
    // checked; FAIL covers the case where nothing is thrown.
    try {
        control->put("LowAlarmValue", 20.0f);
        FAIL();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), CTL_E_INVALIDPROPERTYVALUE);
        EXPECT_EQ(e.helpContext(), 111u);
        EXPECT_EQ(e.description(), "Low alarm cannot be greater than high alarm.");
    }
    EXPECT_THROW(control->put("HighAlarmValue", -20.0f), AutomationError);
    // Both refused writes must leave the limits at their defaults.
    EXPECT_EQ(control->lowAlarmValue(), -10.0f);
    EXPECT_EQ(control->highAlarmValue(), 10.0f);

    control->put("Value", 5.0f);
    // The reading stays at 5 while the limit drops below it, so the zone has to be worked out
    // again on a limit write, not just on a new reading.
    control->put("HighAlarmValue", 4.0f);
    EXPECT_EQ(control->zone(), CDVMCtrl::kZoneHigh) << "a limit moves the zone";

    // 2 and 7 lie just outside the accepted range of 3 to 6.
    for (int bad : {2, 7, -1}) EXPECT_THROW(control->put("Resolution", bad), AutomationError);
    EXPECT_THROW(control->put("AlarmOptions", 3), AutomationError);
    // After this write a bad Resolution no longer throws: the error goes to statusCode and the
    // property keeps its old value.
    control->put("OrvaneInfo", 6, true);
    control->put("Resolution", 9);
    EXPECT_EQ(control->statusCode(), static_cast<std::int32_t>(TYPE_E_TYPEMISMATCH));
    EXPECT_EQ(control->resolution(), 3);
}

TEST_F(DvmTest, ValueInArraysAreAveragedInsideTheirBounds) {
    const double doubles[] = {2.0, 4.0, 6.0};
    control->put("ValueIn", SafeArray::ofDoubles(doubles));
    EXPECT_FLOAT_EQ(control->value(), 4.0f);

    // [2][3]: the first row is averaged.
    const float matrix[] = {1, 2, 3, 100, 200, 300};
    // (1 + 2 + 3) / 3 = 2, whereas averaging all six elements would give 101.
    control->put("ValueIn", SafeArray::ofFloats2D(2, 3, matrix));
    EXPECT_FLOAT_EQ(control->value(), 2.0f);

    const std::int32_t longs[] = {10, 20};
    // The elements sit at indexes 5 and 6, so the loop has to start at the array's own lower
    // bound: (10 + 20) / 2 = 15.
    control->put("ValueIn", SafeArray::ofLongs(longs, 5)); // lower bound 5
    EXPECT_FLOAT_EQ(control->value(), 15.0f);

    const std::uint8_t bytes[] = {1, 2, 3, 6};
    // 12 / 4 = 3; taking the four bytes for one wider number would give something quite different.
    control->put("ValueIn", SafeArray::ofBytes(bytes));
    EXPECT_FLOAT_EQ(control->value(), 3.0f) << "bytes read as bytes";

    const std::int16_t shorts[] = {-4, 8};
    // (-4 + 8) / 2 = 2, which needs the sign kept. This 2 is also the value that the unusable
    // inputs below must leave standing.
    control->put("ValueIn", SafeArray::ofShorts(shorts));
    EXPECT_FLOAT_EQ(control->value(), 2.0f);

    // With zero elements there is nothing to divide by, so the write must leave the value alone.
    control->put("ValueIn", SafeArray::vector(VT_R8, 0));
    EXPECT_FLOAT_EQ(control->value(), 2.0f) << "an empty array gives no number";
    control->put("ValueIn", SafeArray::matrix(VT_R4, 0, 4));
    EXPECT_FLOAT_EQ(control->value(), 2.0f) << "no rows: nothing to read";

    const std::string words[] = {"1.5", "lamp"};
    // One bad element discards the whole array; averaging just the good one would show 1.5.
    control->put("ValueIn", SafeArray::ofStrings(words));
    EXPECT_FLOAT_EQ(control->value(), 2.0f) << "an element that is no number";
    control->put("ValueIn", "not a number");
    EXPECT_FLOAT_EQ(control->value(), 2.0f);
    control->put("ValueIn", "7.25");
    EXPECT_FLOAT_EQ(control->value(), 7.25f);
}

TEST_F(DvmTest, WiredValueWaitsForTheRun) {
    control->put("InvalidProperty", 16);
    // Drops whatever was recorded so far, so the list below holds only what the next writes fire.
    events.clear();
    control->put("Value", 3.0f);
    EXPECT_EQ(control->value(), 0.0f);
    EXPECT_EQ(control->pendingValue(), 3.0f);
    EXPECT_TRUE(events.empty()) << "Value marks no slot";
    // 0 equals the shown value but not the pending 3. If the write were skipped as unchanged, the
    // 3 would remain pending.
    control->put("ValueIn", 0.0f); // the shown value, after a pending 3
    EXPECT_EQ(control->value(), 0.0f) << "the write is not lost";
    // The order is part of the contract. Both groups are validated because 0 is inside both
    // limits.
    EXPECT_EQ(events, (Events{"RunBlock", "ErrorOut", "DataReady(0)", "ValidateGroup(4)",
                              "ValidateGroup(5)", "ControlOut"}));
}

// AlarmOptions and a series of readings -> the alarm events and groups of each run.
TEST_F(DvmTest, AlarmEventsPerMode) {
    // runs[i] lists the events expected for readings[i], so the two vectors must have the same
    // length.
    struct Case {
        int options;
        std::vector<float> readings;
        std::vector<Events> runs;
    };
    const Events none{};
    // In these cases mode 1 fires when a limit is crossed either way: at -20 and again on the
    // return to 5, but not at -25, which stays below. Mode 2 fires on entering an alarm and is
    // silent on the return. Mode 0 fires both alarms on each run and validates no group. Otherwise
    // group 4 is validated when the low alarm did not fire, and group 5 when the high alarm did
    // not.
    const Case cases[] = {
        {1, {-11.0f}, {{"LowAlarmExceeded(0)", "ValidateGroup(5)"}}},
        {1, {5, -20, -25, 5}, {{"ValidateGroup(4)", "ValidateGroup(5)"},
                               {"LowAlarmExceeded(0)", "ValidateGroup(5)"},
                               {"ValidateGroup(4)", "ValidateGroup(5)"},
                               {"LowAlarmExceeded(0)", "ValidateGroup(5)"}}},
        {2, {-20, -25, 5, 20}, {{"LowAlarmExceeded(0)", "ValidateGroup(5)"},
                                {"ValidateGroup(4)", "ValidateGroup(5)"},
                                {"ValidateGroup(4)", "ValidateGroup(5)"},
                                {"HighAlarmExceeded(0)", "ValidateGroup(4)"}}},
        {0, {-10, 20}, {{"LowAlarmExceeded(0)", "HighAlarmExceeded(0)"},
                        {"LowAlarmExceeded(0)", "HighAlarmExceeded(0)"}}},
    };
    for (const Case& c : cases) {
        // A new control per case keeps the previous case's last reading and alarm states out of
        // this one.
        Ref<CDVMCtrl> dvm = makeRef<CDVMCtrl>();
        Events seen;
        dvm->events().connect(makeRef<CallbackSink>([&](DispId id, std::span<Variant> a) {
            const std::string text = eventText(dvm->eventInfo(), id, a);
            // Keeps only the alarm and group events, so the rest of the run's chain does not have
            // to be listed in each case.
            if (text.find("Alarm") != std::string::npos || text.find("Validate") == 0)
                seen.push_back(text);
        }));
        dvm->put("AlarmOptions", c.options);
        dvm->put("OrvaneInfo", 6, true);
        // The readings go to one control in order, since the outcome depends on the reading
        // before: 5 is quiet after 0 but fires the low alarm after -25 in mode 1.
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            seen.clear();
            dvm->put("ValueIn", c.readings[i]);
            EXPECT_EQ(seen, c.runs[i]) << "mode " << c.options << ", reading " << c.readings[i];
        }
    }
}

TEST_F(DvmTest, AlarmClearAndStates) {
    control->put("AlarmClear", 0);
    EXPECT_TRUE(events.empty()) << "mode 1: nothing";
    control->put("AlarmOptions", 2);
    control->put("LowAlarmState", true);
    EXPECT_TRUE(control->get("LowAlarmState").boolean());
    EXPECT_TRUE(events.empty()) << "a state write fires nothing";
    // In mode 2 the write itself is the command, so an empty value will do. It resets the state
    // and fires both alarm events, though only the low state was set.
    control->put("AlarmClear", Variant());
    EXPECT_FALSE(control->lowAlarmState());
    EXPECT_EQ(events, (Events{"LowAlarmExceeded(0)", "HighAlarmExceeded(0)"}));
}

TEST_F(DvmTest, PersistenceRoundTripAndLoadCorrections) {
    control->put("Resolution", 5);
    control->put("Unit", "mA");
    control->put("LowAlarmMessage", "LOW");
    control->put("HighAlarmMessage", "HIGH");
    control->put("HighAlarmColor", 0x0000FF);
    control->put("AlarmOptions", 2);
    persist::PropertyBag bag;
    control->save(bag);
    // The messages are stored as LowAlarmString and HighAlarmString, unlike their property names;
    // changing these keys would lose the texts in data already saved.
    for (const char* name : {"LowAlarmColor", "HighAlarmColor", "Resolution", "Unit",
                             "LowAlarmString", "HighAlarmString", "LowAlarmValue",
                             "HighAlarmValue", "AlarmOptions"})
        EXPECT_TRUE(bag.contains(name)) << name;
    Ref<CDVMCtrl> loaded = makeRef<CDVMCtrl>();
    // Going through JSON text checks that the values survive being written out, not just being
    // held in memory.
    loaded->load(persist::PropertyBag::fromJson(bag.toJson()));
    EXPECT_EQ(loaded->resolution(), 5);
    EXPECT_EQ(loaded->unit(), "mA");
    EXPECT_EQ(loaded->highAlarmMessage(), "HIGH");
    EXPECT_EQ(loaded->highAlarmColor(), 0x0000FFu);
    EXPECT_EQ(loaded->alarmOptions(), 2);
    EXPECT_EQ(loaded->value(), -10.0f) << "a loaded meter shows its low limit";

    // Loads over the control customised above, so values left from the first load would show.
    // 131072 is 2 * 65536, a version 2 with the number in the high word.
    loaded->load(persist::PropertyBag::fromJson(
        R"({"_Version": 131072, "Resolution": 9, "LowAlarmValue": 5, "HighAlarmValue": 2,
            "AlarmOptions": 0, "BackColor": 255})"));
    // 9 is cut to the largest accepted resolution instead of refusing the load, unlike a property
    // write.
    EXPECT_EQ(loaded->resolution(), 6);
    // Crossed limits are mended by lowering the low one from 5 to 2. The reading then equals both
    // limits, and a reading on a limit counts as normal.
    EXPECT_EQ(loaded->lowAlarmValue(), 2.0f);
    EXPECT_EQ(loaded->value(), 2.0f);
    EXPECT_EQ(loaded->zone(), CDVMCtrl::kZoneNormal);
    // The stored 0 is ignored and the default 1 replaces the 2 from the first load.
    EXPECT_EQ(loaded->alarmOptions(), 1) << "not stored before version 3";
    EXPECT_EQ(loaded->lowAlarmColor(), 255u) << "the default is the back colour";
}

} // namespace
} // namespace korvex::testing
