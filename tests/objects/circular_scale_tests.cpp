/*
 * Checks the angles, direction, range and alarm options of CCircularScale, and what each write
 * reports to its owner. Writes go through the typed setters or by member name, and RecordingOwner
 * collects the notes until take() is called. An accepted write gives a change note, while a
 * refused one gives an error number and leaves the old value.
 */
#include "objects/circular_scale.h"

#include "object_test_support.h"
#include "objects/member_binding.h"

#include <cmath>

namespace korvex::objects {
namespace {

using namespace testing;
using automation::Variant;

class CircularScaleTest : public ::testing::Test {
protected:
    SystemColorsGuard colors;
    // Declared before the scale, which is given its address. Members are destroyed in reverse
    // order, so the owner outlives the scale.
    RecordingOwner owner;
    CCircularScale scale{&owner};
};

TEST_F(CircularScaleTest, DefaultsGiveAHalfCircleOverTheTop) {
    EXPECT_EQ(scale.minAngle(), 180);
    EXPECT_EQ(scale.maxAngle(), 0);
    EXPECT_TRUE(scale.clockwise());
    EXPECT_EQ(scale.span(), 180);
    // The middle of the range lies half the span from the start: 180 - 90 = 90, the top of the
    // dial.
    EXPECT_DOUBLE_EQ(scale.angleOf(0.5), 90.0);
    EXPECT_DOUBLE_EQ(scale.angleOf(1.0), 0.0);
    EXPECT_EQ(scale.range(), (ScaleRange{0, 1, 0, 1}));
    EXPECT_EQ(scale.normalColor(), gfx::sysColor(gfx::COLOR_BTNFACE));
    EXPECT_EQ(scale.alarmOptions(), 1);
}

TEST_F(CircularScaleTest, AnticlockwiseRunsThroughTheBottom) {
    scale.put("Direction", std::int16_t{1});
    EXPECT_FALSE(scale.clockwise());
    EXPECT_EQ(scale.span(), 180);
    // The same half span is now added: 180 + 90 = 270, the bottom.
    EXPECT_DOUBLE_EQ(scale.angleOf(0.5), 270.0);
    // 3 is stored as 1 and 2 below as 0, so the lowest bit of the written number decides.
    scale.put("Direction", std::int16_t{3});
    EXPECT_EQ(scale.direction(), 1);
    scale.put("Direction", std::int16_t{2});
    EXPECT_EQ(scale.direction(), 0);
    // Three writes give three notes, although writing 3 left the direction at 1.
    EXPECT_EQ(owner.take(), Notes(3, {kScaleChanged, 0}));
}

struct AngleCase {
    const char* member;
    std::int16_t written;
    std::int16_t minAngle, maxAngle; // after the write
    // 0 means the write is accepted, otherwise this is the error number the owner receives.
    int message;
};

// The rows share one scale, so each starts from the angles the row before left, and reordering
// them breaks the test. A written angle is reduced by the remainder of 360, which keeps its sign
// (450 becomes 90, -450 becomes -90), and is refused if it then equals the other angle.
TEST_F(CircularScaleTest, AngleRule) {
    const AngleCase cases[] = {
        {"MinAngle", 360, 180, 0, 105}, // reduces to 0, the other angle
        {"MinAngle", 359, 359, 0, 0},    {"MinAngle", 450, 90, 0, 0},
        {"MinAngle", -450, -90, 0, 0},   {"MaxAngle", -90, -90, 0, 105},
        {"MaxAngle", -450, -90, 0, 105}, {"MaxAngle", -45, -90, -45, 0},
        {"MinAngle", 225, 225, -45, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.member << " := " << c.written);
        scale.put(c.member, c.written);
        EXPECT_EQ(scale.minAngle(), c.minAngle);
        EXPECT_EQ(scale.maxAngle(), c.maxAngle);
        EXPECT_EQ(owner.take(), c.message ? refused(c.message) : changed(kScaleChanged));
    }
    EXPECT_EQ(scale.span(), 270); // the classic three-quarter dial
}

TEST_F(CircularScaleTest, SpansFollowTheCRemainder) {
    scale.setMinAngle(-300);
    scale.setMaxAngle(300);
    // The difference is -300 - 300 = -600, and its remainder by 360 is -240, because in C++ the
    // remainder takes the sign of the dividend.
    EXPECT_EQ(scale.span(), -240);
    EXPECT_TRUE(std::isfinite(scale.angleOf(0.5)));
    scale.setDirection(1);
    // The other direction turns the difference round: 960 % 360 = 240, a positive span.
    EXPECT_EQ(scale.span(), (300 + 300 + 360) % 360);
}

TEST_F(CircularScaleTest, SharesTheLinearRangeRulesWithoutTheLogStep) {
    scale.setMinValue(-10); // no logarithmic mode: a negative minimum is fine
    scale.setMaxValue(10);
    scale.setLowAlarmValue(-8);
    scale.setHighAlarmValue(8);
    EXPECT_EQ(scale.range(), (ScaleRange{-10, 10, -8, 8}));
    // angleOf() takes a value of the scale, not a fraction: 0 is halfway from -10 to 10.
    EXPECT_DOUBLE_EQ(scale.angleOf(0), 90.0);
    // NaN is refused, and so is the low alarm 9 on the next line, which would pass the high alarm
    // at 8. Both report 104 after the four accepted changes.
    scale.setMinValue(std::nanf(""));
    scale.setLowAlarmValue(9);
    EXPECT_EQ(scale.range(), (ScaleRange{-10, 10, -8, 8}));
    EXPECT_EQ(owner.take(), (Notes{{257, 0}, {257, 0}, {257, 0}, {257, 0}, {0, 104}, {0, 104}}));
    scale.put("AlarmOptions", 5);
    EXPECT_EQ(owner.take(), refused(124));
}

TEST_F(CircularScaleTest, DirectionIsTheDefaultMember) {
    Variant one(std::int16_t{1});
    ASSERT_TRUE(scale
                    .invoke(automation::DISPID_VALUE, automation::InvokeKind::PropertyPut,
                            std::span(&one, 1))
                    .ok());
    EXPECT_EQ(scale.direction(), 1);
    EXPECT_EQ(scale.get(automation::DISPID_VALUE), Variant(std::int16_t{1}));
}

TEST_F(CircularScaleTest, UseSysColorCannotBeWritten) {
    Variant value(false);
    EXPECT_EQ(
        scale.invoke("UseSysColor", automation::InvokeKind::PropertyPut, std::span(&value, 1)).hr,
        CTL_E_SETNOTSUPPORTED);
    // The flag does change as a side effect: giving the scale its own normal colour turns it off.
    scale.setNormalColor(0xDCE6F0);
    EXPECT_FALSE(scale.useSysColor());
    EXPECT_EQ(scale.normalColor(), 0xDCE6F0u);
}

TEST(CircularScaleTable, MembersInDispidOrder) {
    const auto& members = CCircularScale::circularScaleInterface().members();
    const char* names[] = {"MinValue",       "MaxValue",      "Direction",      "LowAlarmValue",
                           "HighAlarmValue", "LowAlarmColor", "HighAlarmColor", "NormalColor",
                           "MinAngle",       "MaxAngle",      "AlarmOptions",   "UseSysColor",
                           "_Direction"};
    // Must stop the test on a mismatch, since the loop indexes names by the member count.
    ASSERT_EQ(members.size(), std::size(names));
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].name, names[i]);
        // Ids count up from 1 in table order. The last entry, "_Direction", has id 0, which makes
        // it the default member.
        EXPECT_EQ(members[i].dispid, i + 1 < members.size() ? static_cast<int>(i + 1) : 0);
    }
}

} // namespace
} // namespace korvex::objects
