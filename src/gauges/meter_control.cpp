/*
 * Turns the Value that a program or block input supplies into the positions of up to four
 * pointers, and raises events from them. setValue only stores the value; a block run reads it in
 * doBlockWork, and applyReading checks it and moves the pointers. fireBlockOutputs works from the
 * pointers' own values, limited to the pointersInUse_ that the last accepted reading set. Changes
 * made to the ticks, scale or pointers come back through onCmdMsg, which decides how much to
 * redraw. The scale belongs to the derived meter and is reached through the virtual scale().
 */
#include "gauges/meter_control.h"

#include "core/automation/events.h"
#include "core/automation/interface_info.h"
#include "core/control/event_rows.h"
#include "resources/string_table.h"

#include <cmath>
#include <string>

namespace korvex::gauges {

using namespace automation;

namespace {

// A free function, because its result goes to the BlockControl constructor, before any member of
// the meter exists.
control::BlockLayout meterLayout(const MeterInputs& inputs) {
    control::BlockLayout layout;
    layout.controlIn = inputs.controlIn;
    layout.inputs = {inputs.yMin, inputs.yMax, inputs.lowAlarm, inputs.highAlarm, inputs.value};
    layout.runBlockEvent = kRunBlock;
    layout.controlOutEvent = kControlOut;
    layout.validateGroupEvent = kValidateGroup;
    layout.invalidateGroupEvent = kInvalidateGroup;
    layout.errorOutEvent = kErrorOut;
    return layout;
}

} // namespace

EventInterfaceInfo MeterControl::meterEvents(std::string name, std::string help) {
    // The numbers come from MeterEvent, the same ones that meterLayout and the fire calls use. The
    // nGroup argument of DataReady and the two alarm events is fired as 0.
    return EventTable(std::move(name), std::move(help))
        .stock()
        .event(kDataReady, "DataReady", {{"nGroup", types::kLong}})
        .event(kLowAlarmExceeded, "LowAlarmExceeded", {{"nGroup", types::kLong}})
        .event(kHighAlarmExceeded, "HighAlarmExceeded", {{"nGroup", types::kLong}})
        .event(kControlOut, "ControlOut")
        .event(kRunBlock, "RunBlock")
        .event(control::events::invalidateGroup(kInvalidateGroup))
        .event(control::events::errorOut(kErrorOut))
        .event(control::events::validateGroup(kValidateGroup))
        .build();
}

MeterControl::MeterControl(const control::ControlClass& info, const MeterInputs& inputs)
    : BlockControl(info, meterLayout(inputs)), majorTicks_(makeRef<objects::CMajorTick>(this)),
      minorTicks_(makeRef<objects::CMinorTick>(this)), inputs_(inputs) {
    // scale() is still pure virtual while this constructor runs, so nothing that reads the range,
    // such as spreadPointersForDesign, may be called from here.
    for (int i = 0; i < kMeterPointers; ++i)
        pointers_[static_cast<std::size_t>(i)] = makeRef<objects::CPointer>(this, i == 0);
}

MeterControl::~MeterControl() {
    // A script may still hold a sub-object: it must not call back into a control that is gone.
    majorTicks_->setOwner(nullptr);
    minorTicks_->setOwner(nullptr);
    for (auto& p : pointers_)
        p->setOwner(nullptr);
}

// --- members ---

Ref<Dispatch> MeterControl::majorTickObject() const {
    return Ref<Dispatch>(majorTicks_);
}
Ref<Dispatch> MeterControl::minorTickObject() const {
    return Ref<Dispatch>(minorTicks_);
}

Ref<Dispatch> MeterControl::pointerObject(std::int16_t index) {
    if (!accept(index >= 0 && index < kMeterPointers, resources::kMsgPointerIndex)) return {};
    return Ref<Dispatch>(pointers_[static_cast<std::size_t>(index)]);
}

void MeterControl::setYMin(float v) {
    // The scale takes the limit before inputWritten reports it, so whatever the base does on that
    // report already sees the new range. The three setters below keep the same order.
    setScaleMinimum(v);
    inputWritten(inputs_.yMin);
}
void MeterControl::setYMax(float v) {
    setScaleMaximum(v);
    inputWritten(inputs_.yMax);
}
void MeterControl::setLowAlarm(float v) {
    scale().setLowAlarmValue(v);
    inputWritten(inputs_.lowAlarm);
}
void MeterControl::setHighAlarm(float v) {
    scale().setHighAlarmValue(v);
    inputWritten(inputs_.highAlarm);
}

void MeterControl::setValue(const Variant& value) {
    // A copy of the value itself: a by-reference argument must not outlive the caller's variable.
    valueIn_ = value.deref();
    // Outside a run, writing 5 makes Value read 5 at once. During a run Value keeps its earlier
    // reading until runBlock copies valueIn_ at the end.
    if (!block().running()) valueShown_ = valueIn_;
    setModifiedFlag();
    inputWritten(inputs_.value);
}

void MeterControl::alarmClear() {
    // Clearing can itself yield events, and they are fired the same way as those of a block run.
    fireAlarmEvents(alarm_.clear(scale().alarmOptions()));
}

// --- owner notifications ---

bool MeterControl::onCmdMsg(unsigned commandId, int code, Dispatch* source) {
    // The cases fall through from the widest change to the narrowest. A scale change does every
    // step down to the repaint, a tick change skips the spreading, and an appearance change only
    // repaints and marks the control modified. A pointer's value takes its own path, which sets no
    // modified flag here.
    switch (commandId) {
    case objects::kScaleChanged:
        if (!ambientUserMode()) spreadPointersForDesign();
        [[fallthrough]];
    case objects::kMinorTicksChanged:
    case objects::kMajorTicksChanged:
        scaleOrTicksChanged();
        [[fallthrough]];
    case objects::kPointerAppearanceChanged:
        invalidateControl();
        setModifiedFlag();
        return true;
    case objects::kPointerValueChanged:
        pointerValueChanged();
        return true;
    default:
        return onObjectCommand(commandId, code, source);
    }
}

// --- persistence ---

void MeterControl::exchangeTicks(persist::PropertyExchange& px) {
    majorTicks_->exchange(px, "MajorTick");
    minorTicks_->exchange(px, "MinorTick");
}

void MeterControl::exchangePointers(persist::PropertyExchange& px) {
    // The slot number in the prefix keeps the pointers' stored properties apart. A changed prefix
    // would no longer find the values in documents already saved.
    for (int i = 0; i < kMeterPointers; ++i)
        pointers_[static_cast<std::size_t>(i)]->exchange(px, "Ptr" + std::to_string(i) + ".");
}

void MeterControl::placePointersAfterLoad() {
    // Both branches read the scale's range, so the scale must be loaded before this is called.
    if (!ambientUserMode()) return spreadPointersForDesign();
    for (auto& p : pointers_)
        p->setValueQuietly(scale().minValue());
}

void MeterControl::spreadPointersForDesign() {
    const float minV = scale().minValue(), maxV = scale().maxValue();
    // On a scale of 0 to 100 the pointers land at 25, 50, 75 and 100. The quiet setter keeps
    // onCmdMsg from being entered again when it calls this for a scale change.
    for (int i = 0; i < kMeterPointers; ++i)
        pointers_[static_cast<std::size_t>(i)]->setValueQuietly(minV + static_cast<float>(i + 1) *
                                                                           (maxV - minV) * 0.25f);
}

void MeterControl::resetPointers(std::int16_t style) {
    for (auto& p : pointers_) {
        p->setShowValue(false);
        p->setStyle(style);
        p->setColor(kMeterPointerColor);
    }
}

// --- block run ---

void MeterControl::runBlock() {
    BlockControl::runBlock();
    // Cancelled or not, the value of this run is what Value reads from now on.
    valueShown_ = valueIn_;
}

void MeterControl::doBlockWork() {
    // If the value cannot be read as a reading, the pointers and pointersInUse_ stay as the last
    // accepted one left them.
    if (const std::optional<MeterReading> reading = readMeterValue(valueIn_))
        applyReading(*reading);
}

void MeterControl::applyReading(const MeterReading& reading) {
    // A NaN among the values refuses the whole reading, as a pointer refuses a NaN Value: no
    // pointer changes. An infinity is stored and pegs at the scale end.
    for (int j = 0; j < reading.count; ++j) {
        const std::optional<float>& v = reading.values[static_cast<std::size_t>(j)];
        if (v && std::isnan(*v)) return report(resources::kMsgPointerValue);
    }
    // Set before the pointers change, because setValue can notify the meter, and its redraw may
    // ask for pointersInUse.
    pointersInUse_ = reading.count;
    objects::CPointer& first = *pointers_[0];
    switch (reading.shape) {
    case MeterReading::Shape::Scalar:
        first.setVisible(1);
        // A scalar reading may hold no number. The pointer is then made visible but keeps its old
        // value.
        if (reading.values[0]) first.setValue(*reading.values[0]);
        break;
    case MeterReading::Shape::Series:
        first.setValue(*reading.values[0]);
        first.setVisible(1);
        first.setShowValue(first.showValue());
        break;
    case MeterReading::Shape::Matrix: {
        // Pointer 0's setting is taken for every pointer in the reading. With a count of 3,
        // pointers 0 to 2 are updated and pointer 3 keeps its value and visibility.
        const bool show = first.showValue();
        for (int j = 0; j < reading.count; ++j) {
            objects::CPointer& p = *pointers_[static_cast<std::size_t>(j)];
            p.setValue(*reading.values[static_cast<std::size_t>(j)]);
            p.setVisible(1);
            p.setShowValue(show);
        }
        break;
    }
    }
}

void MeterControl::fireAlarmEvents(const std::vector<objects::AlarmEvent>& events) {
    for (objects::AlarmEvent e : events)
        fire(e == objects::AlarmEvent::LowAlarmExceeded ? kLowAlarmExceeded : kHighAlarmExceeded,
             std::int32_t{0});
}

// DataReady goes out first, then the alarm events, then the groups to validate, and handlers may
// rely on that order. The alarms are judged on what the pointers hold, so a value kept from an
// earlier run counts too. Before the first accepted reading the count is 0 and the span is empty.
void MeterControl::fireBlockOutputs() {
    fire(kDataReady, std::int32_t{0});
    std::array<float, kMeterPointers> values{};
    for (int i = 0; i < pointersInUse_; ++i)
        values[static_cast<std::size_t>(i)] = pointers_[static_cast<std::size_t>(i)]->value();
    const objects::AlarmOutcome outcome = alarm_.evaluate(
        std::span<const float>(values.data(), static_cast<std::size_t>(pointersInUse_)),
        scale().alarmLimits());
    fireAlarmEvents(outcome.events);
    for (int group : outcome.groupsToValidate())
        fireValidateGroup(group);
}

} // namespace korvex::gauges
