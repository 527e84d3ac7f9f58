/*
 * Checks `CPointer` without a control around it: its defaults, how it reduces and stores written
 * values, what it reports to its owner, and the text it contributes to the value line. Appearance
 * and value changes arrive as different commands. Value is compared with the stored one first, so
 * an equal write stays silent, and a NaN is refused without being stored.
 */
#include "objects/pointer.h"

#include "object_test_support.h"

#include <cmath>
#include <limits>

namespace korvex::objects {
namespace {

using namespace testing;
using automation::Variant;

TEST(Pointer, DefaultsDependOnTheSlot) {
    // The second argument marks the first slot, whose pointer starts visible and showing its
    // value; the others start with both off.
    CPointer first(nullptr, true);
    CPointer other(nullptr, false);
    EXPECT_EQ(first.style(), kPointerLong);
    EXPECT_EQ(first.movement(), kMoveContinuous);
    EXPECT_EQ(first.color(), 0x0000FFu);
    EXPECT_EQ(first.visible(), 1);
    EXPECT_TRUE(first.showValue());
    EXPECT_EQ(other.visible(), 0);
    EXPECT_FALSE(other.showValue());
    EXPECT_EQ(other.value(), 0.0f);
}

struct ReductionCase {
    const char* member;
    std::int16_t written;
    std::int16_t stored;
};

TEST(Pointer, AppearanceWritesAreReducedAndNotified) {
    RecordingOwner owner;
    CPointer pointer(&owner);
    // Out-of-range numbers are reduced, not refused. Style keeps the remainder of division by 7
    // with its sign (9 to 2, -9 to -2). Movement wraps into 0 to 3 (5 to 1, -1 to 3). Visible
    // keeps only whether the number is odd (3 to 1, -2 to 0).
    const ReductionCase cases[] = {
        {"Style", 9, 2},    {"Style", -1, -1},  {"Style", 6, 6},     {"Style", -9, -2},
        {"Movement", 5, 1}, {"Movement", 2, 2}, {"Movement", -1, 3}, {"Visible", 2, 0},
        {"Visible", 3, 1},  {"Visible", -2, 0}, {"Visible", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.member << " := " << c.written);
        pointer.put(c.member, c.written);
        EXPECT_EQ(pointer.get(c.member), Variant(c.stored));
        EXPECT_EQ(owner.take(), changed(kPointerAppearanceChanged));
    }
    pointer.put("Color", 0x0000AAu);
    pointer.put("ShowValue", false);
    EXPECT_EQ(pointer.color(), 0x0000AAu);
    EXPECT_FALSE(pointer.showValue());
    EXPECT_EQ(owner.take(), Notes(2, {kPointerAppearanceChanged, 0}));
}

TEST(Pointer, ValueNotifiesOnlyWhenItChanges) {
    RecordingOwner owner;
    CPointer pointer(&owner);
    // Differs from the starting value of 0, so it counts as a change.
    pointer.put("Value", 2.5f);
    EXPECT_EQ(owner.take(), changed(kPointerValueChanged));
    pointer.put("Value", 2.5f);
    pointer.put("Value", 2.5); // a double converts to the same float
    EXPECT_TRUE(owner.take().empty());
    pointer.setValue(-1e6f); // not clamped to any scale
    EXPECT_EQ(pointer.value(), -1e6f);
    EXPECT_EQ(owner.take(), changed(kPointerValueChanged));
}

TEST(Pointer, InfinitiesAreStoredAndANaNIsRefused) {
    const float inf = std::numeric_limits<float>::infinity();
    RecordingOwner owner;
    CPointer pointer(&owner);
    pointer.setValue(3.0f);
    owner.take();
    // An infinity is kept (the controls show it pegged at the scale end) and reads back.
    for (float v : {inf, -inf}) {
        pointer.put("Value", v);
        EXPECT_EQ(pointer.value(), v);
        EXPECT_EQ(owner.take(), changed(kPointerValueChanged));
    }
    pointer.put("Value", -inf);
    EXPECT_TRUE(owner.take().empty()) << "the same infinity again is no change";
    // A NaN is refused with 125 and the value stays.
    pointer.put("Value", std::nanf(""));
    // The loop above ended with -inf, so that is the value the refused NaN must leave in place.
    EXPECT_EQ(pointer.value(), -inf);
    EXPECT_EQ(owner.take(), refused(kMessagePointerValue));

    CPointer loose; // no owner: nothing reported, nothing stored
    loose.setValue(std::nanf(""));
    EXPECT_EQ(loose.value(), 0.0f);
}

TEST(PointerTable, MembersInDispidOrder) {
    const auto& members = CPointer::pointerInterface().members();
    const char* names[] = {"Style", "Color", "Movement", "Visible", "Value", "ShowValue"};
    // Guards the loop, which indexes `names` by the member count.
    ASSERT_EQ(members.size(), std::size(names));
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].dispid, static_cast<int>(i + 1));
        EXPECT_EQ(members[i].name, names[i]);
    }
    EXPECT_EQ(CPointer::pointerInterface().help(),
              "Pointer used in CKnob, CAnalogMeter, CSlider, CBarMeter ActiveX controls");
}

} // namespace
} // namespace korvex::objects

namespace korvex::objects {
namespace {

TEST(Pointer, FeedsThePointerValueLine) {
    CPointer first(nullptr, true);
    CPointer hidden(nullptr, false);
    CPointer second(nullptr, false);
    first.setValue(1.5f);
    hidden.setShowValue(true); // not visible: no text
    second.setVisible(1);
    second.setShowValue(true);
    second.setValue(20.0f);
    // The list holds a hidden pointer and an empty slot between the two visible ones; both are
    // skipped without leaving a gap in the text.
    const PointerValueSource* slots[] = {&first, &hidden, nullptr, &second};
    // Each value gets one decimal, the unit and a space, so 20 becomes "20.0A " and the trailing
    // space belongs to the result.
    EXPECT_EQ(pointerValueLine(slots, 1, "A"), "1.5A 20.0A ");
    // Still visible, but a pointer needs both flags to appear in the line.
    first.setShowValue(false);
    EXPECT_EQ(pointerValueLine(slots, 1, "A"), "20.0A ");
}

} // namespace
} // namespace korvex::objects
