/*
 * Tests the analog meter without looking at pixels: its initial values, refused properties, block
 * run, stored form and registration. The tests reach the control both directly and through its
 * automation interface by name, so the two views have to agree. Loading is checked on a second
 * control filled from the JSON of the first.
 */
#include "gauge_fixture.h"
#include "gauges/analog_meter.h"

#include "core/automation/typelib.h"
#include "core/persist/property_bag.h"
#include "core/registry/class_table.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using gauges::CAnalogMeterCtrl;

class AnalogMeterTest : public ::testing::Test, protected GaugeFixture<CAnalogMeterCtrl> {
protected:
    // Refers to the control's own scale, so a change made through it acts on the meter.
    objects::CCircularScale& scale() { return control->circularScaleRef(); }
};

TEST_F(AnalogMeterTest, NewMeterHasItsResetValues) {
    EXPECT_EQ(control->extent(), (gfx::Size{135, 122}));
    EXPECT_EQ(scale().minValue(), -10.0f);
    EXPECT_EQ(scale().maxValue(), 10.0f);
    EXPECT_EQ(scale().lowAlarmValue(), -8.0f);
    EXPECT_EQ(scale().highAlarmValue(), 8.0f);
    EXPECT_EQ(scale().minAngle(), 220);
    EXPECT_EQ(scale().maxAngle(), 320);
    EXPECT_EQ(scale().span(), 260);
    EXPECT_FALSE(scale().useSysColor());
    EXPECT_EQ(control->majorTicks().numOfTicks(), 3);
    EXPECT_EQ(control->minorTicks().numOfTicks(), 4);
    EXPECT_EQ(control->pointer(0).style(), objects::kPointerLong);
    EXPECT_EQ(control->pointer(3).color(), 0x0000AAu);
    // -1 stands for a radius fitted to the control's size.
    EXPECT_EQ(control->requestedRadius(), -1);
    EXPECT_FALSE(control->isModified());
}

TEST_F(AnalogMeterTest, AnglesEqualToEachOtherAreRefusedWith105) {
    // MaxAngle is already 320, so this would leave a sweep without a defined extent. The put must
    // fail with help context 105 and MinAngle must stay at 220.
    Variant angle[1] = {Variant(std::int16_t{320})};
    const InvokeResult r = control->get("CircularScale")
                               .dispatch()
                               ->invoke(MemberRef("MinAngle"), InvokeKind::PropertyPut, angle);
    EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(r.helpContext, 105u);
    EXPECT_EQ(scale().minAngle(), 220);
}

TEST_F(AnalogMeterTest, BlockRunMovesTheNeedlesFromItsOwnInputSlots) {
    wire();
    // Drops whatever was recorded during wiring, so the checks below see the events of this run.
    events.clear();
    // YMax goes up to 20 before Value is put, so that 12 lies below it.
    control->put("YMax", 20.0f);
    control->put("Value", 12.0f);
    EXPECT_EQ(control->pointer(0).value(), 12.0f);
    EXPECT_EQ(events.back(), "ControlOut");
    // ControlOut is the last event, so the alarm for needle 0 must have come before it.
    EXPECT_NE(std::find(events.begin(), events.end(), "HighAlarmExceeded(0)"), events.end());
    // A bad index does not fail the call: invoke reports success and the error is left in
    // StatusCode.
    Variant index[1] = {Variant(std::int16_t{-1})};
    EXPECT_TRUE(control->invoke(MemberRef("Pointer"), InvokeKind::PropertyGet, index).ok());
    EXPECT_EQ(control->statusCode(), static_cast<std::int32_t>(TYPE_E_TYPEMISMATCH));
}

TEST_F(AnalogMeterTest, DesignModeSpreadsTheNeedles) {
    container.setUserMode(false);
    // The range is now -10 to 30, so four needles spread over it stand a quarter, 10, apart: at 0,
    // 10, 20 and 30. Changing the scale alone has to move them.
    scale().setMaxValue(30.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(control->pointer(i).value(), -10.0f + 10.0f * (i + 1)) << i;
}

TEST_F(AnalogMeterTest, StoredFormHoldsTheRequestedGeometry) {
    // CenterX is left unset, so the loaded control must still report -1 for it and not a position
    // worked out by the layout.
    control->setRequestedRadius(25);
    control->setRequestedCentreY(40);
    scale().setDirection(1);
    persist::PropertyBag bag;
    control->save(bag);
    const std::string json = bag.toJson();
    for (const char* key :
         {"\"Radius\"", "\"CenterX\"", "\"CenterY\"", "\"scalena\"", "\"Ptr1.s\""})
        EXPECT_NE(json.find(key), std::string::npos) << key;
    auto loaded = makeRef<CAnalogMeterCtrl>();
    loaded->load(persist::PropertyBag::fromJson(json));
    EXPECT_EQ(loaded->requestedRadius(), 25);
    EXPECT_EQ(loaded->requestedCentreX(), -1);
    EXPECT_EQ(loaded->requestedCentreY(), 40);
    EXPECT_EQ(loaded->circularScaleRef().direction(), 1);
    // The needle's value does not travel with the stored form; after loading it stands at the
    // scale minimum.
    EXPECT_EQ(loaded->pointer(0).value(), -10.0f);
}

TEST_F(AnalogMeterTest, IsRegisteredWithItsTypes) {
    const registry::ClassInfo* info =
        registry::ClassTable::instance().find("KORVEX.AnalogMeterCtrl");
    ASSERT_NE(info, nullptr);
    // The position and the name id are fixed numbers that must not shift when other classes are
    // registered.
    EXPECT_EQ(info->order, 5);
    EXPECT_EQ(info->userTypeNameId, 5u);
    TypeLibrary library;
    CAnalogMeterCtrl::registerTypes(library);
    for (const char* name :
         {"_DAnalogMeter", "_DualAnalogMeter", "_DAnalogMeterEvents", "ICircularScale", "IPointer"})
        EXPECT_TRUE(library.hasInterface(name)) << name;
    const InterfaceInfo& table = CAnalogMeterCtrl::analogMeterInterface();
    // The order is the contract: entry i must have DispId i + 1, so Radius is 5 and CenterX 6. A
    // member inserted in the middle would renumber those after it and break callers that bind by
    // number.
    const char* names[] = {"CircularScale",
                           "MajorTick",
                           "MinorTick",
                           "Pointer",
                           "Radius",
                           "CenterX",
                           "CenterY",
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
    // The limit must match the number of names above, or added entries would go unchecked.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(table.find(DispId{i + 1})->name, names[i]) << i + 1;
}

} // namespace
} // namespace korvex::testing
