/*
 * Sets up the dial meter: its automation members, its construction, its storage and its reset
 * values. The constructor creates the scale with the meter as owner, binds the scale, ticks and
 * pointers to the shared meter base, and then resets them. Requested geometry is kept apart from
 * the geometry of the last layout: the setters store a request and pass through geometryChanged,
 * and only the request is stored persistently. After a load, afterLoad corrects the border style
 * and places the pointers.
 */
#include "gauges/analog_meter.h"

#include "core/automation/member_table.h"
#include "core/control/member_rows.h"
#include "core/window/window.h"

namespace korvex::gauges {

using namespace automation;

// Built on the first call and shared by all instances afterwards. The default size is in twips, 15
// to a pixel at 96 dpi, so a new meter is 135 by 122 pixels.
const control::ControlClass& CAnalogMeterCtrl::analogMeterClass() {
    static const control::ControlClass info{
        .name = "AnalogMeter",
        .defaultWidthTwips = 2025,
        .defaultHeightTwips = 1830,
        .helpContext = 53,
        .aboutDialogId = 221,
        .userTypeNameId = 5,
        .stock = control::kStockAll,
    };
    return info;
}

const InterfaceInfo& CAnalogMeterCtrl::analogMeterInterface() {
    using A = CAnalogMeterCtrl;
    // Callers may hold on to the dispatch ids, so existing numbers must not be reused or moved.
    // Each bindable() applies to the row just before it; those three properties are the ones
    // geometryChanged reports to the container. AlarmClear can only be written, and the value
    // written is ignored.
    static const InterfaceInfo info =
        MemberTable<A>("_DAnalogMeter", "Dispatch interface for AnalogMeter Control")
            .getter(1, "CircularScale", types::kDispatch, &A::circularScaleObject,
                    "Returns the object of type CCircularScale which defines the scale")
            .getter(2, "MajorTick", types::kDispatch, &A::majorTickObject,
                    "Returns the object  of type CMajorTick which define the ticks along the scale")
            .getter(3, "MinorTick", types::kDispatch, &A::minorTickObject,
                    "Returns the object  of type CMinorTick which define the minor ticks between "
                    "major ticks")
            .getter(4, "Pointer", types::kDispatch, {{"sIndex", types::kShort}}, &A::pointerObject,
                    "Returns a specified CPointer object (i.e needle). 0<=sIndex<=3")
            .property(kDispRadius, "Radius", types::kShort, &A::radiusProperty,
                      &A::setRadiusProperty,
                      "Radius of the analog meter. This is equal to the length of the needles")
            .bindable()
            .property(kDispCenterX, "CenterX", types::kShort, &A::centerXProperty,
                      &A::setCenterXProperty,
                      "X cordinate of the center of the analog meter in the window")
            .bindable()
            .property(kDispCenterY, "CenterY", types::kShort, &A::centerYProperty,
                      &A::setCenterYProperty,
                      "Y cordinate of the center of the analog meter in the window")
            .bindable()
            .member(control::rows::controlIn(kDispControlIn))
            .member(control::rows::invalidProperty(9))
            .member(control::rows::cancelBlock(10))
            .member(control::rows::statusCode(11))
            .member(control::rows::uiActive(12))
            .property(kDispYMin, "YMin", types::kFloat, &A::yMin, &A::setYMin)
            .property(kDispYMax, "YMax", types::kFloat, &A::yMax, &A::setYMax)
            .property(kDispLowAlarm, "LowAlarm", types::kFloat, &A::lowAlarm, &A::setLowAlarm)
            .property(kDispHighAlarm, "HighAlarm", types::kFloat, &A::highAlarm, &A::setHighAlarm)
            .property(kDispValue, "Value", types::kVariant, &A::value, &A::setValue)
            .member(control::rows::showHelp(18))
            .member(control::rows::quickHelp(19))
            .member(control::rows::showPropertyPages(20))
            .member(control::rows::propertyValid(21))
            .putter(22, "AlarmClear", types::kVariant, [](A& c, const Variant&) { c.alarmClear(); })
            .property(23, "LowAlarmState", types::kBool, &A::lowAlarmState, &A::setLowAlarmState)
            .property(24, "HighAlarmState", types::kBool, &A::highAlarmState, &A::setHighAlarmState)
            .member(control::rows::orvaneInfo(25))
            .members(control::stock::members(control::kStockAll))
            .build();
    return info;
}

// The event set comes from the shared meterEvents helper; only the interface name and help text
// belong to this meter.
const EventInterfaceInfo& CAnalogMeterCtrl::analogMeterEvents() {
    static const EventInterfaceInfo info =
        meterEvents("_DAnalogMeterEvents", "Event interface for AnalogMeter Control");
    return info;
}

const InterfaceInfo& CAnalogMeterCtrl::interfaceInfo() const {
    return analogMeterInterface();
}
const EventInterfaceInfo& CAnalogMeterCtrl::eventInfo() const {
    return analogMeterEvents();
}

CAnalogMeterCtrl::CAnalogMeterCtrl()
    : MeterControl(analogMeterClass(), {kDispControlIn, kDispYMin, kDispYMax, kDispLowAlarm,
                                        kDispHighAlarm, kDispValue}),
      scale_(makeRef<objects::CCircularScale>(this)) {
    // Scale, ticks and pointers are all bound before resetState, which sets new values on them.
    bindScale(scale_.get());
    bindTicks(majorTicks_.get(), minorTicks_.get());
    for (int i = 0; i < kMeterPointers; ++i)
        bindPointer(i, pointers_[static_cast<std::size_t>(i)].get());
    enableOutlines(true, true);
    // A new meter starts from its reset values: a 260 degree dial open at the bottom.
    resetState();
    // Cleared last, so that the values set by the reset do not leave a new meter marked as
    // modified.
    setModifiedFlag(false);
}

// The scale is reference counted, and a client that got it through circularScaleObject can keep it
// after the meter is gone. Clearing the owner keeps it from pointing at a destroyed control.
CAnalogMeterCtrl::~CAnalogMeterCtrl() {
    scale_->setOwner(nullptr);
}

// Returns another reference to the meter's own scale, not a copy, so changes made through it act
// on this dial.
Ref<Dispatch> CAnalogMeterCtrl::circularScaleObject() const {
    return Ref<Dispatch>(scale_);
}

std::vector<std::string> CAnalogMeterCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral",   "Korvex.CCircScalePropPage", "Korvex.CAlarmPropPage",
            "Korvex.CTickPropPage",      "Korvex.CLabelPropPage",     "Korvex.CAPointerPropPage",
            "KORVEX.AnalogMeterPropPage"};
}

// The request must be stored before geometryChanged, whose repaint lays the dial out from it. The
// two centre setters follow the same order.
void CAnalogMeterCtrl::setRadiusProperty(std::int16_t r) {
    setRequestedRadius(r);
    geometryChanged(kDispRadius);
}
void CAnalogMeterCtrl::setCenterXProperty(std::int16_t x) {
    setRequestedCentreX(x);
    geometryChanged(kDispCenterX);
}
void CAnalogMeterCtrl::setCenterYProperty(std::int16_t y) {
    setRequestedCentreY(y);
    geometryChanged(kDispCenterY);
}

// The container is told after the repaint, so a listener that reads the property back gets the
// laid-out value. This can differ from the one written: after a put of -1 it is the fitted radius.
void CAnalogMeterCtrl::geometryChanged(DispId dispid) {
    refresh(); // invalidated and repainted at once, so that a read gives the new geometry
    boundPropertyChanged(dispid);
    setModifiedFlag();
}

// The cursor over the window is whatever the control sets, not the class's.
void CAnalogMeterCtrl::onWindowCreated() {
    window()->setClassCursor(std::nullopt);
}

// --- persistence ---

void CAnalogMeterCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // The scale goes first and is given the loaded version, so that it can follow the layout of
    // the stored data.
    scale_->exchange(px, "scale", loadedVersion());
    exchangeTicks(px);
    // The requested values are exchanged, not the fitted ones, so an automatic dial is still
    // automatic after loading. The default of -1 also makes a missing entry automatic.
    px.exchangeShort("Radius", requestedRadiusField(), -1);
    px.exchangeShort("CenterX", requestedCentreXField(), -1);
    px.exchangeShort("CenterY", requestedCentreYField(), -1);
    exchangePointers(px);
}

void CAnalogMeterCtrl::afterLoad() {
    // Styles 0 to 4 are accepted. A stored -1 or 5 becomes 1, which is not the reset style of 0.
    if (borderStyle() < 0 || borderStyle() >= 5) correctBorderStyle(1);
    placePointersAfterLoad();
}

void CAnalogMeterCtrl::onReset() {
    scale_->setMinValue(-10.0f);
    scale_->setMaxValue(10.0f);
    // Run clockwise, the scale goes from 220 down through 0 to 320, which is the same as -40. That
    // is a sweep of 260 degrees, with the remaining 100 left open.
    scale_->setMinAngle(220);
    scale_->setMaxAngle(320);
    // Both limits lie inside the -10 to 10 range, which leaves an alarm zone of two units at
    // either end of the dial.
    scale_->setLowAlarmValue(-8.0f);
    scale_->setHighAlarmValue(8.0f);
    scale_->setNormalColor(0xDCE6F0);
    majorTicks_->setNumOfTicks(3);
    minorTicks_->setNumOfTicks(4);
    resetPointers(objects::kPointerLong);
    setBorderStyle(0);
}

} // namespace korvex::gauges
