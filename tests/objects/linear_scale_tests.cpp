/*
 * Exercises `CLinearScale` both through its C++ setters and through member names and dispids,
 * checking the stored range, the colours and what the owner is told. `RecordingOwner` logs each
 * notification and `take()` returns and clears the log, so a check sees only what happened since
 * the previous `take()`. An accepted change arrives as `kScaleChanged` with code 0, a refusal as
 * `kCommandRejected` with a message number, and a refused write leaves the range as it was.
 */
#include "objects/linear_scale.h"

#include "object_test_support.h"
#include "objects/member_binding.h"

#include <cmath>
#include <limits>

namespace korvex::objects {
namespace {

using namespace testing;
using automation::Variant;

constexpr float kInf = std::numeric_limits<float>::infinity();
// `std::nanf` is not constexpr, so this can only be const.
const float kNaN = std::nanf("");

class LinearScaleTest : public ::testing::Test {
protected:
    // Sets all four values in one call, because writing them singly would trigger the rules that
    // move the alarm limits. The notification is dropped so that tests start with an empty log. A
    // failed ASSERT here leaves only this helper, not the calling test.
    void setRange(ScaleRange r, bool log = false) {
        ASSERT_EQ(scale.setAll(r.minValue, r.maxValue, r.lowAlarm, r.highAlarm, false, log), 0);
        owner.take();
    }

    // Declaration order matters: the system colours are reset before the scale exists, and the
    // owner is built before the scale that points to it and destroyed after it.
    SystemColorsGuard colors;
    RecordingOwner owner;
    CLinearScale scale{&owner};
};

TEST_F(LinearScaleTest, Defaults) {
    EXPECT_EQ(scale.range(), (ScaleRange{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(scale.lowAlarmColor(), 0x8080FFu);
    EXPECT_EQ(scale.highAlarmColor(), 0x8080FFu);
    EXPECT_EQ(scale.normalColor(), gfx::sysColor(gfx::COLOR_BTNFACE));
    EXPECT_EQ(scale.alarmOptions(), 1);
    EXPECT_TRUE(scale.useSysColor());
    EXPECT_FALSE(scale.inverted());
    EXPECT_FALSE(scale.log());
}

// A single write of `value` to `member`. Each row sets `start` afresh, so rows do not build on one
// another even where one begins with the result of the row before.
struct RangeCase {
    const char* what;
    ScaleRange start;
    const char* member;
    float value;
    ScaleRange expected; // equal to start when refused
    int message;         // 0: accepted (257), else the refusal
};

TEST_F(LinearScaleTest, RangeAndAlarmLimitRules) {
    // An alarm limit equal to its scale end counts as off and follows that end: on {0, 1, 0, 1} a
    // minimum of -10 also moves the low limit to -10. A set limit stays put until the end passes
    // it: on {0, 10, 2, 8} a minimum of 1 leaves 2, and 5 pushes it to 5. A limit written beyond
    // its end is stored as the end. With no low alarm the minimum must stay below the high limit,
    // so 7.9 is taken and 8 refused.
    const RangeCase cases[] = {
        {"min follows with no low alarm", {0, 1, 0, 1}, "MinValue", -10, {-10, 1, -10, 1}, 0},
        {"max follows with no high alarm", {-10, 1, -10, 1}, "MaxValue", 10, {-10, 10, -10, 10}, 0},
        {"low below range switches off",
         {-10, 10, -10, 10},
         "LowAlarmValue",
         -20,
         {-10, 10, -10, 10},
         0},
        {"high above range switches off",
         {-10, 10, -10, 10},
         "HighAlarmValue",
         20,
         {-10, 10, -10, 10},
         0},
        {"low above high", {-10, 10, -10, 10}, "LowAlarmValue", 15, {-10, 10, -10, 10}, 104},
        {"high below low", {0, 10, 2, 8}, "HighAlarmValue", 1, {0, 10, 2, 8}, 104},
        {"low inside", {0, 10, 2, 8}, "LowAlarmValue", 8, {0, 10, 8, 8}, 0},
        {"min pushes a set low alarm", {0, 10, 2, 8}, "MinValue", 5, {5, 10, 5, 8}, 0},
        {"min below a set low alarm", {0, 10, 2, 8}, "MinValue", 1, {1, 10, 2, 8}, 0},
        {"min onto high, no low alarm", {0, 10, 0, 8}, "MinValue", 8, {0, 10, 0, 8}, 104},
        {"min below high, no low alarm", {0, 10, 0, 8}, "MinValue", 7.9f, {7.9f, 10, 7.9f, 8}, 0},
        {"max pushes a set high alarm", {0, 10, 2, 8}, "MaxValue", 5, {0, 5, 2, 5}, 0},
        {"max above a set high alarm", {0, 10, 2, 8}, "MaxValue", 20, {0, 20, 2, 8}, 0},
        {"max onto low, no high alarm", {0, 10, 2, 10}, "MaxValue", 2, {0, 10, 2, 10}, 104},
        // A set alarm must not let an end pass the other limit or the other end.
        {"min past the high limit", {0, 10, 2, 8}, "MinValue", 9, {0, 10, 2, 8}, 104},
        {"min onto the max", {0, 10, 2, 10}, "MinValue", 10, {0, 10, 2, 10}, 104},
        {"max below the low limit", {0, 10, 2, 8}, "MaxValue", 1, {0, 10, 2, 8}, 104},
        {"max onto the min", {0, 10, 0, 8}, "MaxValue", 0, {0, 10, 0, 8}, 104},
        {"min NaN", {0, 10, 2, 8}, "MinValue", kNaN, {0, 10, 2, 8}, 104},
        {"min -inf", {0, 10, 0, 8}, "MinValue", -kInf, {0, 10, 0, 8}, 104},
        {"max +inf", {0, 10, 2, 10}, "MaxValue", kInf, {0, 10, 2, 10}, 104},
        {"low NaN", {0, 10, 2, 8}, "LowAlarmValue", kNaN, {0, 10, 2, 8}, 104},
        {"low -inf", {0, 10, 2, 8}, "LowAlarmValue", -kInf, {0, 10, 2, 8}, 104},
        {"high +inf", {0, 10, 2, 8}, "HighAlarmValue", kInf, {0, 10, 2, 8}, 104},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setRange(c.start);
        scale.put(c.member, c.value);
        EXPECT_EQ(scale.range(), c.expected);
        // Comparing the whole list also proves there is exactly one notification, even when a
        // write moves both an end and its limit.
        EXPECT_EQ(owner.take(), c.message == 0 ? changed(kScaleChanged) : refused(c.message));
    }
}

TEST_F(LinearScaleTest, LogSnapsBothEndsAndLeavesTheLimits) {
    setRange({2, 500, 2, 500});
    // The minimum rounds down to a power of ten (2 to 1) and the maximum up (500 to 1000). The
    // limits keep 2 and 500, so they no longer equal the ends and now act as set alarms.
    scale.setLog(true);
    EXPECT_TRUE(scale.log());
    EXPECT_EQ(scale.range(), (ScaleRange{1, 1000, 2, 500}));
    EXPECT_EQ(owner.take(), changed(kScaleChanged));

    // Leaving log mode keeps the snapped ends; the earlier 2 and 500 do not return.
    scale.setLog(false);
    EXPECT_FALSE(scale.log());
    EXPECT_EQ(scale.range(), (ScaleRange{1, 1000, 2, 500}));
    EXPECT_EQ(owner.take(), changed(kScaleChanged));
}

TEST_F(LinearScaleTest, LogOnANonPositiveRangeIsRefused) {
    setRange({-10, 10, -10, 10});
    // A range that reaches zero or below has no logarithm. It has its own message, 109, apart from
    // 104 for bad limits.
    scale.put("Log", true);
    EXPECT_FALSE(scale.log());
    EXPECT_EQ(scale.range(), (ScaleRange{-10, 10, -10, 10}));
    EXPECT_EQ(owner.take(), refused(109));
}

TEST_F(LinearScaleTest, EndsOfALogScaleSnapToDecades) {
    setRange({1, 1000, 1, 1000}, true);
    scale.setMinValue(0.05f);
    EXPECT_EQ(scale.minValue(), 0.01f);
    scale.setMaxValue(250);
    EXPECT_EQ(scale.maxValue(), 1000.0f);
    scale.setMaxValue(20);
    EXPECT_EQ(scale.maxValue(), 100.0f);
    // Writing 250 snapped to the 1000 already stored and still notified: three writes, three
    // notifications.
    EXPECT_EQ(owner.take(), (Notes{{kScaleChanged, 0}, {kScaleChanged, 0}, {kScaleChanged, 0}}));

    // A non-positive end is refused and nothing is stored, even when the owner only records it.
    for (float v : {0.0f, -5.0f}) {
        scale.setMinValue(v);
        scale.setMaxValue(v);
        EXPECT_EQ(owner.take(), (Notes{{0, 109}, {0, 109}}));
    }
    // Values that are not finite give 104 even on a log scale, so that check comes before the one
    // for positive ends.
    scale.setMinValue(kNaN);
    scale.setMaxValue(kInf);
    EXPECT_EQ(owner.take(), (Notes{{0, 104}, {0, 104}}));
    // The limits began equal to the ends and followed them to the snapped values, not to the 0.05
    // and 20 that were written.
    EXPECT_EQ(scale.range(), (ScaleRange{0.01f, 100, 0.01f, 100}));
}

// `result` is both the return value of `SetAll` and, when not 0, the message sent to the owner.
struct SetAllCase {
    float minV, maxV, lowV, highV;
    bool inverted, log;
    int result;
    ScaleRange expected;
};

TEST_F(LinearScaleTest, SetAllChecksAllFourTogether) {
    const ScaleRange start{-1, 1, -1, 1};
    // Unlike a single write, `SetAll` refuses a limit outside the range instead of switching it
    // off: -1 with a minimum of 0 gives 104. The last row breaks two rules, a NaN limit and a log
    // scale starting at 0, and 104 wins over 109.
    const SetAllCase cases[] = {
        {0, 10, 2, 8, true, false, 0, {0, 10, 2, 8}},
        {0, 10, 8, 2, false, false, 104, start},
        {0, 10, 0, 10, false, true, 109, start},
        {2, 500, 2, 500, false, true, 0, {1, 1000, 2, 500}},
        {5, 5, 5, 5, false, false, 104, start},
        {0, 10, -1, 8, false, false, 104, start},
        {0, 10, 2, 11, false, false, 104, start},
        {kNaN, 10, 2, 8, false, false, 104, start},
        {0, kInf, 2, 8, false, false, 104, start},
        {0, 10, 2, kNaN, false, true, 104, start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minV << " " << c.maxV << " " << c.lowV << " "
                                          << c.highV << " log " << c.log);
        setRange(start);
        const Variant r = scale.call("SetAll", c.minV, c.maxV, c.lowV, c.highV, c.inverted, c.log);
        // `SetAll` returns a short, so the expected value is cast to the same type.
        EXPECT_EQ(r, Variant(static_cast<std::int16_t>(c.result)));
        EXPECT_EQ(scale.range(), c.expected);
        if (c.result == 0) {
            EXPECT_EQ(scale.inverted(), c.inverted);
            EXPECT_EQ(scale.log(), c.log);
            EXPECT_EQ(owner.take(), changed(kScaleChanged));
        } else {
            // `start` is linear, so a refused call that asked for a log scale must not leave the
            // flag on.
            EXPECT_FALSE(scale.log());
            EXPECT_EQ(owner.take(), refused(c.result));
        }
    }
}

TEST_F(LinearScaleTest, AlarmOptionsAcceptsOnlyTheThreeModesQuietly) {
    // Mode 1 comes last because the refusals below expect it to be still in place.
    for (int mode : {0, 2, 1}) {
        scale.put("AlarmOptions", mode);
        EXPECT_EQ(scale.alarmOptions(), mode);
    }
    EXPECT_TRUE(owner.take().empty());
    for (int bad : {3, -1, 1000}) {
        scale.put("AlarmOptions", bad);
        EXPECT_EQ(scale.alarmOptions(), 1);
        EXPECT_EQ(owner.take(), refused(124));
    }
    EXPECT_EQ(scale.alarmLimits().options, 1);
}

TEST_F(LinearScaleTest, NormalColorFollowsTheButtonFaceWhileUseSysColor) {
    gfx::setSysColor(gfx::COLOR_BTNFACE, gfx::rgb(10, 20, 30));
    // The colour is looked up on reading, so a system change shows without any write to the scale.
    EXPECT_EQ(scale.get("NormalColor"), Variant(gfx::rgb(10, 20, 30)));

    scale.put("NormalColor", gfx::rgb(1, 2, 3));
    EXPECT_FALSE(scale.useSysColor());
    EXPECT_EQ(scale.normalColor(), gfx::rgb(1, 2, 3));
    gfx::setSysColor(gfx::COLOR_BTNFACE, gfx::rgb(40, 50, 60));
    EXPECT_EQ(scale.normalColor(), gfx::rgb(1, 2, 3));

    scale.put("NormalColor", gfx::rgb(40, 50, 60)); // the current button face turns it back on
    EXPECT_TRUE(scale.useSysColor());
    gfx::setSysColor(gfx::COLOR_BTNFACE, gfx::rgb(70, 80, 90));
    EXPECT_EQ(scale.normalColor(), gfx::rgb(70, 80, 90));
    // Only the two writes notify. The three system colour changes do not reach the owner through
    // the scale.
    EXPECT_EQ(owner.take(), (Notes{{kScaleChanged, 0}, {kScaleChanged, 0}}));
}

TEST_F(LinearScaleTest, UseSysColorCannotBeWritten) {
    Variant value(false);
    // 12 is the dispid of UseSysColor. Calling `invoke` directly gives access to the error code in
    // the result.
    const auto r = scale.invoke(12, automation::InvokeKind::PropertyPut, std::span(&value, 1));
    EXPECT_EQ(r.hr, CTL_E_SETNOTSUPPORTED);
    EXPECT_TRUE(scale.useSysColor());
    EXPECT_EQ(scale.get("UseSysColor"), Variant(true));
    EXPECT_TRUE(owner.take().empty());
}

TEST_F(LinearScaleTest, ColoursAndInvertedAreStoredAndNotified) {
    scale.put("LowAlarmColor", 0x123456u);
    // Reads back exactly as written, top bit included.
    scale.put("HighAlarmColor", 0x80000005u);
    scale.put("inverted", true); // names resolve case-insensitively
    EXPECT_EQ(scale.lowAlarmColor(), 0x123456u);
    EXPECT_EQ(scale.highAlarmColor(), 0x80000005u);
    EXPECT_TRUE(scale.inverted());
    // Parentheses, not braces, make this three copies of one pair, one for each write.
    EXPECT_EQ(owner.take(), Notes(3, {kScaleChanged, 0}));
}

TEST_F(LinearScaleTest, ValueToPositionAndBack) {
    setRange({-10, 10, -10, 10});
    // (5 - -10) / 20 = 0.75, and the reverse is 0.75 * 20 - 10 = 5.
    EXPECT_DOUBLE_EQ(scale.fractionOf(5), 0.75);
    EXPECT_DOUBLE_EQ(scale.fractionOf(-20), -0.5); // not clamped
    EXPECT_DOUBLE_EQ(scale.valueAtFraction(0.75), 5);

    setRange({1, 1000, 1, 1000}, true);
    // 1 to 1000 spans three decades, so 10 lies one third of the way along. The tolerance allows
    // for rounding in the logarithms.
    EXPECT_NEAR(scale.fractionOf(10), 1.0 / 3, 1e-12);
    EXPECT_NEAR(scale.fractionOf(100), 2.0 / 3, 1e-12);
    EXPECT_NEAR(scale.valueAtFraction(2.0 / 3), 100, 1e-9);
    EXPECT_NEAR(scale.valueAtFraction(scale.fractionOf(42)), 42, 1e-9);
}

TEST(LinearScaleWithoutOwner, WritesAreStoredAndReportNothing) {
    CLinearScale scale;
    scale.setMinValue(-5);
    scale.setLowAlarmValue(100); // refused; nobody to tell
    scale.setLog(true);          // refused with 109
    // The low limit is -5 because it was off and followed the minimum. The refused 100 lies above
    // the high limit of 1.
    EXPECT_EQ(scale.range(), (ScaleRange{-5, 1, -5, 1}));
    EXPECT_FALSE(scale.log());
}

TEST(LinearScaleTable, MembersInDispidOrder) {
    const auto& members = CLinearScale::linearScaleInterface().members();
    const char* names[] = {"MinValue",       "MaxValue",       "Inverted",
                           "LowAlarmValue",  "HighAlarmValue", "LowAlarmColor",
                           "HighAlarmColor", "NormalColor",    "Log",
                           "SetAll",         "AlarmOptions",   "UseSysColor"};
    // Must stop the test on a mismatch, since the loop indexes `names` by the member count.
    ASSERT_EQ(members.size(), std::size(names));
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Dispids are the table position plus one. Callers may use the number directly, as the
        // test for UseSysColor does with 12, so inserting a member in the middle would renumber
        // those after it.
        EXPECT_EQ(members[i].dispid, static_cast<automation::DispId>(i + 1));
        EXPECT_EQ(members[i].name, names[i]);
    }
    // Index 9 is SetAll, dispid 10; its parameters are the four range values and the two flags.
    EXPECT_EQ(members[9].params.size(), 6u);
    EXPECT_EQ(members[9].type, automation::types::kShort);
    EXPECT_EQ(members[0].help, "Scale minimum");
}

} // namespace
} // namespace korvex::objects
