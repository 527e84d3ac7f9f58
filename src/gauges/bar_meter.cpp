/*
 * Sets up the bar meter: its automation members, its construction, its storage and its reset
 * values. The constructor creates a linear scale with the meter as owner, binds the scale, ticks
 * and pointers to the shared meter base, and then resets them. Later changes to the scale or ticks
 * go through scaleOrTicksChanged, which brings the tick counts into line with the scale. After a
 * load, afterLoad corrects the border style and places the pointers.
 */
#include "gauges/bar_meter.h"

#include "core/automation/member_table.h"
#include "core/control/member_rows.h"
#include "gauges/decade_tick_counts.h"
#include "resources/string_table.h"

namespace korvex::gauges {

using namespace automation;

// Built once, on the first call. The default size in twips comes to 53 by 164 pixels at 96 dpi, a
// narrow upright control.
const control::ControlClass& CBarMeterCtrl::barMeterClass() {
    static const control::ControlClass info{
        .name = "BarMeter",
        .defaultWidthTwips = 795,
        .defaultHeightTwips = 2460,
        .helpContext = 55,
        .aboutDialogId = 227,
        .userTypeNameId = 6,
        .stock = control::kStockAll,
    };
    return info;
}

const InterfaceInfo& CBarMeterCtrl::barMeterInterface() {
    using B = CBarMeterCtrl;
    // The shared rows take their id as an argument because the numbering differs between meters:
    // InvalidProperty is 6 here and 9 on the AnalogMeter. Published ids must stay as they are for
    // existing callers. AlarmClear can only be written, and the value written is ignored.
    static const InterfaceInfo info =
        MemberTable<B>("_DBarMeter", "Dispatch interface for BarMeter Control")
            .getter(1, "LinearScale", types::kDispatch, &B::linearScaleObject,
                    "Returns the object of type CLinearScale which defines the scale")
            .getter(2, "MajorTick", types::kDispatch, &B::majorTickObject)
            .getter(3, "MinorTick", types::kDispatch, &B::minorTickObject)
            .getter(4, "Pointer", types::kDispatch, {{"nIndex", types::kShort}}, &B::pointerObject,
                    "Returns a specified CPointer object (i.e needle). 0<=sIndex<=3")
            .member(control::rows::controlIn(kDispControlIn))
            .member(control::rows::invalidProperty(6))
            .member(control::rows::cancelBlock(7))
            .member(control::rows::statusCode(8))
            .member(control::rows::uiActive(9))
            .property(kDispYMin, "YMin", types::kFloat, &B::yMin, &B::setYMin)
            .property(kDispYMax, "YMax", types::kFloat, &B::yMax, &B::setYMax)
            .property(kDispLowAlarm, "LowAlarm", types::kFloat, &B::lowAlarm, &B::setLowAlarm)
            .property(kDispHighAlarm, "HighAlarm", types::kFloat, &B::highAlarm, &B::setHighAlarm)
            .property(kDispValue, "Value", types::kVariant, &B::value, &B::setValue)
            .member(control::rows::showHelp(15))
            .member(control::rows::quickHelp(16))
            .member(control::rows::showPropertyPages(17))
            .member(control::rows::propertyValid(18))
            .putter(19, "AlarmClear", types::kVariant, [](B& c, const Variant&) { c.alarmClear(); })
            .property(20, "LowAlarmState", types::kBool, &B::lowAlarmState, &B::setLowAlarmState)
            .property(21, "HighAlarmState", types::kBool, &B::highAlarmState, &B::setHighAlarmState)
            .member(control::rows::orvaneInfo(22))
            .members(control::stock::members(control::kStockAll))
            .build();
    return info;
}

const EventInterfaceInfo& CBarMeterCtrl::barMeterEvents() {
    static const EventInterfaceInfo info =
        meterEvents("_DBarMeterEvents", "Event interface for BarMeter Control");
    return info;
}

// The instance method returns the same static table that type registration can reach without an
// instance.
const InterfaceInfo& CBarMeterCtrl::interfaceInfo() const {
    return barMeterInterface();
}
const EventInterfaceInfo& CBarMeterCtrl::eventInfo() const {
    return barMeterEvents();
}

// The base class gets the ids of the six block properties in a fixed order, since their numbers
// differ from meter to meter. The scale is created before the body runs, so it exists when it is
// bound.
CBarMeterCtrl::CBarMeterCtrl()
    : MeterControl(barMeterClass(), {kDispControlIn, kDispYMin, kDispYMax, kDispLowAlarm,
                                     kDispHighAlarm, kDispValue}),
      scale_(makeRef<objects::CLinearScale>(this)) {
    // The scale, ticks and pointers are all bound before resetState, which sets new values on
    // them.
    bindScale(scale_.get());
    bindTicks(majorTicks_.get(), minorTicks_.get());
    for (int i = 0; i < kMeterPointers; ++i)
        bindPointer(i, pointers_[static_cast<std::size_t>(i)].get());
    // A new meter starts from its reset values: a vertical -10..10 scale with dark red bars.
    resetState();
    // Cleared last, so that the reset values do not count as a change to a new meter.
    setModifiedFlag(false);
}

// A client can still hold the scale it got from linearScaleObject. Clearing the owner keeps that
// scale from pointing at a destroyed meter.
CBarMeterCtrl::~CBarMeterCtrl() {
    scale_->setOwner(nullptr);
}

// Shares the meter's own scale instead of copying it, so a caller's changes act on this meter.
Ref<Dispatch> CBarMeterCtrl::linearScaleObject() const {
    return Ref<Dispatch>(scale_);
}

std::vector<std::string> CBarMeterCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral", "Korvex.CLinScalePropPage", "Korvex.CAlarmPropPage",
            "Korvex.CTickPropPage",    "Korvex.CLabelPropPage",    "Korvex.CAPointerPropPage"};
}

// Passes the scale and both tick objects together, because the tick counts depend on the scale's
// range.
void CBarMeterCtrl::scaleOrTicksChanged() {
    applyDecadeTickCounts(*scale_, *majorTicks_, *minorTicks_);
}

// --- persistence ---

void CBarMeterCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // The scale gets the loaded version so that it can follow the layout of the stored data. No
    // geometry is exchanged, as this meter has no requested radius or centre.
    scale_->exchange(px, "scale", loadedVersion());
    exchangeTicks(px);
    exchangePointers(px);
}

void CBarMeterCtrl::afterLoad() {
    // Only 0 to 4 are valid; a stored 7, for example, becomes 1. The pointers are placed
    // afterwards, once the scale and their own values have been read.
    if (borderStyle() < 0 || borderStyle() >= 5) correctBorderStyle(1);
    placePointersAfterLoad();
}

// Sets the range, tick counts, pointer style and border. It sets no alarm limits, so a reset that
// has to change them needs its own lines here.
void CBarMeterCtrl::onReset() {
    scale_->setMinValue(-10.0f);
    scale_->setMaxValue(10.0f);
    majorTicks_->setTickCountQuietly(4);
    minorTicks_->setNumOfTicks(3);
    resetPointers(objects::kPointerFillToMin);
    setBorderStyle(0);
}

} // namespace korvex::gauges
