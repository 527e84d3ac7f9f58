/*
 * Checks how the scale and alarm pages validate limits and in which order they write them. The
 * scale holds pairs of values that constrain each other, so a page first rejects a bad combination
 * and then picks an order in which no step is invalid. A refused Apply returns false and moves the
 * focus to the field at fault, and where a message is expected the container records it instead of
 * showing it. Accepted values are read back from the scale object by dispatch id.
 */
#include "page_fixture.h"

#include "pages/object_access.h"
#include "resources/string_table.h"

namespace korvex::testing {
namespace {

using namespace resources;
using pages::readFloat;
using pages::readLong;
using pages::subObject;

using ScalePagesTest = PageFixture;

// Angles count modulo 360, so 400 is the same as 40 and the scale would have no extent. The page
// stays dirty, which keeps the user's input for correction.
TEST_F(ScalePagesTest, CircularScaleRefusesAnglesThatReduceToTheSame) {
    make("KORVEX.AnalogMeterCtrl");
    pages::PropertyPage& page = openPage("Korvex.CCircScalePropPage");
    page.enterText(kIdFromAngle, "400");
    page.enterText(kIdToAngle, "40");
    EXPECT_FALSE(frame->apply());
    EXPECT_EQ(messageIds(), std::vector<unsigned>{kMsgAngles});
    EXPECT_EQ(container.messageBoxes()[0].text, loadString(kMsgAngles));
    EXPECT_EQ(container.messageBoxes()[0].flags, host::MB_OK | host::MB_ICONERROR);
    EXPECT_EQ(page.focusedField(), kIdFromAngle);
    EXPECT_TRUE(page.isDirty());
}

// Both ends change one after the other, so the scale passes through a mixed state in which the two
// angles must still differ.
TEST_F(ScalePagesTest, CircularScaleWritesAnglesWithoutPassingThroughEquality) {
    auto meter = make("KORVEX.AnalogMeterCtrl");
    Ref<Dispatch> scale = subObject(*meter, 1);
    // Cases: (current min, current max) -> (from, to).
    struct Case {
        // The third case depends on the order: from 200 and 41, writing the new minimum 41 first
        // would equal the old maximum. Writing 40 first gives 200 and 40, then 41 and 40.
        int curMin, curMax, from, to;
    } cases[] = {{180, 0, 90, 270}, {180, 0, 1, 0}, {200, 41, 41, 40}, {10, 20, -90, 359}};
    for (const Case& c : cases) {
        scale->put(10, static_cast<std::int16_t>(c.curMax));
        scale->put(9, static_cast<std::int16_t>(c.curMin));
        pages::PropertyPage& page = openPage("Korvex.CCircScalePropPage");
        page.enterText(kIdFromAngle, std::to_string(c.from));
        page.enterText(kIdToAngle, std::to_string(c.to));
        EXPECT_TRUE(frame->apply()) << c.from << " " << c.to;
        // The remainder of a negative number is negative in C++, so 360 is added before the second
        // reduction: -90 becomes 270.
        EXPECT_EQ(readLong(*scale, 9), (c.from % 360 + 360) % 360);
        EXPECT_EQ(readLong(*scale, 10), (c.to % 360 + 360) % 360);
        EXPECT_TRUE(container.messageBoxes().empty());
    }
}

// The scale must enclose its alarms. With alarms at 20 and 80 a minimum of 30 is refused, while 10
// to 90 still surrounds both.
TEST_F(ScalePagesTest, ScaleRangeIsCheckedAgainstTheAlarmsAndWrittenInOrder) {
    auto bar = make("KORVEX.BarMeterCtrl");
    Ref<Dispatch> scale = subObject(*bar, 1);
    scale->put(2, 100.0f);
    scale->put(1, 0.0f);
    scale->put(4, 20.0f); // alarms 20 .. 80 on 0 .. 100
    scale->put(5, 80.0f);
    pages::PropertyPage& page = openPage("Korvex.CLinScalePropPage");
    // Min above the low alarm: 104, nothing written.
    page.enterText(kIdMin, "30");
    EXPECT_FALSE(frame->apply());
    EXPECT_EQ(messageIds(), std::vector<unsigned>{kMsgScaleLimits});
    EXPECT_EQ(page.focusedField(), kIdMin);
    EXPECT_FLOAT_EQ(readFloat(*scale, 1), 0.0f);
    container.clearRecord();
    page.enterText(kIdMin, "10");
    page.enterText(kIdMax, "90");
    EXPECT_TRUE(frame->apply());
    EXPECT_FLOAT_EQ(readFloat(*scale, 1), 10.0f);
    EXPECT_FLOAT_EQ(readFloat(*scale, 2), 90.0f);
}

// Zero lies below the low alarm of 5, so the alarm check has no objection and the refusal comes
// from the logarithm.
TEST_F(ScalePagesTest, LogarithmicScaleNeedsPositiveLimits) {
    make("KORVEX.BarMeterCtrl");
    pages::PropertyPage& page = openPage("Korvex.CLinScalePropPage");
    pages::subObject(*controls[0], 1)->put(4, 5.0f); // the low alarm allows Min = 0
    page.setCheck(kIdLog, true);
    page.enterText(kIdMin, "0");
    EXPECT_FALSE(frame->apply());
    EXPECT_EQ(messageIds(), std::vector<unsigned>{kMsgLogScale});
    EXPECT_EQ(page.focusedField(), kIdMin);
}

// Text that is not a number fails the Apply, puts the focus on its field and leaves the old
// maximum of 10 in the scale.
TEST_F(ScalePagesTest, MalformedNumberKeepsThePageOpen) {
    auto bar = make("KORVEX.BarMeterCtrl");
    pages::PropertyPage& page = openPage("Korvex.CLinScalePropPage");
    page.enterText(kIdMax, "lots");
    EXPECT_FALSE(frame->apply());
    EXPECT_EQ(page.focusedField(), kIdMax);
    EXPECT_FLOAT_EQ(readFloat(*subObject(*bar, 1), 2), 10.0f);
}

// Each case starts from the range the previous one left, so the order of the cases matters.
TEST_F(ScalePagesTest, WriteRangeChoosesTheOrderThatTheScaleAccepts) {
    auto bar = make("KORVEX.BarMeterCtrl");
    Ref<Dispatch> scale = subObject(*bar, 1);
    struct Case {
        float lower, upper;
    } cases[] = {{200, 300}, {-50, -10}, {-1000, 1000}, {0.5f, 0.75f}};
    for (const Case& c : cases) {
        scale->put(4, readFloat(*scale, 1)); // alarms at the ends, out of the way
        scale->put(5, readFloat(*scale, 2));
        EXPECT_NO_THROW(pages::writeRange(*scale, 1, 2, c.lower, c.upper));
        EXPECT_FLOAT_EQ(readFloat(*scale, 1), c.lower);
        EXPECT_FLOAT_EQ(readFloat(*scale, 2), c.upper);
    }
}

// The alarm page serves several controls, and its help context depends on which: 304 for the
// analog meter here, 308 for the bar meter in the next test.
TEST_F(ScalePagesTest, AlarmPageChecksLimitsAgainstTheScale) {
    make("KORVEX.AnalogMeterCtrl");
    pages::PropertyPage& page = openPage("Korvex.CAlarmPropPage");
    EXPECT_EQ(page.helpContext(), 304u);
    page.enterText(kIdLowAlarm, "-15"); // below the minimum, -10
    EXPECT_FALSE(frame->apply());
    EXPECT_EQ(messageIds(), std::vector<unsigned>{kMsgScaleLimits});
    EXPECT_EQ(page.focusedField(), kIdLowAlarm);
}

// A colour button is enabled once its alarm differs from the end of the scale. Moving the low
// alarm to 2 enables its button at once, without Apply, while the high one stays off until its own
// value changes.
TEST_F(ScalePagesTest, AlarmPageWritesLimitsColoursAndOptions) {
    auto a = make("KORVEX.BarMeterCtrl"), b = make("KORVEX.BarMeterCtrl", "C2");
    answers.chooseColor = [](gfx::Color) { return gfx::rgb(0, 0, 255); };
    pages::PropertyPage& page = openPage("Korvex.CAlarmPropPage");
    EXPECT_EQ(page.helpContext(), 308u);
    // Alarms at the scale ends: their colour buttons are off.
    EXPECT_FALSE(page.field(kIdLowColor).enabled);
    page.enterText(kIdLowAlarm, "2");
    EXPECT_TRUE(page.field(kIdLowColor).enabled);
    EXPECT_FALSE(page.field(kIdHighColor).enabled);
    page.enterText(kIdHighAlarm, "9.5");
    page.click(kIdLowColor);
    page.select(kIdAlarmOptions, 2);
    ASSERT_TRUE(frame->apply());
    Ref<Dispatch> scale = subObject(*a, 1);
    EXPECT_FLOAT_EQ(readFloat(*scale, 4), 2.0f);
    EXPECT_FLOAT_EQ(readFloat(*scale, 5), 9.5f);
    EXPECT_EQ(pages::readColor(*scale, 6), gfx::rgb(0, 0, 255));
    EXPECT_EQ(readLong(*scale, 11), 2);
    // The chosen option must reach the second control as well, not just the one whose values the
    // page shows.
    EXPECT_EQ(readLong(*subObject(*b, 1), 11), 2);
}

// The alarm page is open but unedited while another page is applied. It has to load the current
// value again and not keep or write back the 10 it showed before.
TEST_F(ScalePagesTest, AlarmPageFollowsTheScalePageOnRefresh) {
    auto bar = make("KORVEX.BarMeterCtrl");
    pages::PropertyFrame& f = open({"Korvex.CLinScalePropPage", "Korvex.CAlarmPropPage"});
    f.activatePage(1);
    pages::PropertyPage& alarms = f.page(1);
    EXPECT_EQ(alarms.field(kIdHighAlarm).text, "10");
    pages::PropertyPage& scalePage = f.page(0);
    Ref<Dispatch> scale = subObject(*bar, 1);
    // Changes the alarm behind the page's back. 3.125 is exact in binary, so the refreshed text
    // can be compared digit by digit.
    scale->put(5, 3.125f);
    scalePage.enterText(kIdMax, "50");
    ASSERT_TRUE(f.apply());
    EXPECT_EQ(alarms.field(kIdHighAlarm).text, "3.125");
}

} // namespace
} // namespace korvex::testing
