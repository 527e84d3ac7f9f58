/*
 * Moves one pointer along a scale in answer to drags, keys, client writes and block runs, and
 * decides when the result counts as output. These paths meet in moveTo, which settles the value
 * and lets the move event's handler alter it; a block run then copies the moved value to the
 * output. Two flags link the paths: holdOutput_ withholds DataReady and dragging_ withholds
 * ControlOut, until the end of the drag or a new input lifts them.
 */
#include "gauges/input_gauge.h"

#include "core/automation/convert.h"
#include "core/automation/events.h"
#include "core/automation/interface_info.h"
#include "core/control/event_rows.h"
#include "core/window/desktop.h"
#include "core/window/window.h"
#include "gauges/tick_snapping.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace korvex::gauges {

using namespace automation;

namespace {

control::BlockLayout inputGaugeLayout(const InputGaugeInputs& inputs) {
    control::BlockLayout layout;
    layout.controlIn = inputs.controlIn;
    layout.inputs = {inputs.valueIn, inputs.enabledState};
    layout.runBlockEvent = InputGaugeControl::kRunBlock;
    layout.controlOutEvent = InputGaugeControl::kControlOut;
    layout.validateGroupEvent = InputGaugeControl::kValidateGroup;
    layout.invalidateGroupEvent = InputGaugeControl::kInvalidateGroup;
    layout.errorOutEvent = InputGaugeControl::kErrorOut;
    return layout;
}

} // namespace

EventInterfaceInfo InputGaugeControl::inputGaugeEvents(std::string name, std::string help,
                                                       const MoveEventInfo& move) {
    return EventTable(std::move(name), std::move(help))
        .stock()
        .event(kMoveEvent, move.name, {{move.parameter, types::byRef(types::kFloat)}}, move.help)
        .event(kDataReady, "DataReady", {{"nGroup", types::kLong}})
        .event(kControlOut, "ControlOut")
        .event(kRunBlock, "RunBlock")
        .event(control::events::invalidateGroup(kInvalidateGroup))
        .event(control::events::errorOut(kErrorOut))
        .event(control::events::validateGroup(kValidateGroup))
        .build();
}

// The sub-objects get this control as their owner while it is still being constructed and report
// their changes through onCmdMsg; the destructor cuts that link.
InputGaugeControl::InputGaugeControl(const control::ControlClass& info,
                                     const InputGaugeInputs& inputs)
    : BlockControl(info, inputGaugeLayout(inputs)), majorTicks_(makeRef<objects::CMajorTick>(this)),
      minorTicks_(makeRef<objects::CMinorTick>(this)),
      pointer_(makeRef<objects::CPointer>(this, true)), inputs_(inputs) {}

InputGaugeControl::~InputGaugeControl() {
    // A script may still hold a sub-object: it must not call back into a control that is gone.
    majorTicks_->setOwner(nullptr);
    minorTicks_->setOwner(nullptr);
    pointer_->setOwner(nullptr);
}

// --- members ---

Ref<Dispatch> InputGaugeControl::majorTickObject() const {
    return Ref<Dispatch>(majorTicks_);
}
Ref<Dispatch> InputGaugeControl::minorTickObject() const {
    return Ref<Dispatch>(minorTicks_);
}
Ref<Dispatch> InputGaugeControl::pointerObject() const {
    return Ref<Dispatch>(pointer_);
}

// Stores the value unclamped, since the run's moveTo applies the range. Clearing dragging_ lets
// that run fire ControlOut, and newInput_ makes it lift a held output. All of this is set before
// inputWritten, so that a run it leads to sees the new state.
void InputGaugeControl::setValueIn(float v) {
    valueIn_ = v;
    movedValue_ = v;
    dragging_ = false;
    newInput_ = true;
    setModifiedFlag();
    inputWritten(inputs_.valueIn);
}

void InputGaugeControl::setValueOut(float /*v*/) {
    setModifiedFlag();
}

void InputGaugeControl::setEnabledState(bool enabled) {
    setEnabled(enabled);
    inputWritten(inputs_.enabledState);
}

// --- moving ---

void InputGaugeControl::moveTo(float v) {
    const float prev = valueOut_;
    const objects::ScaleBase& s = scale();
    // A value that is no number leaves the pointer where it is.
    if (std::isnan(v)) v = pointer_->value();
    v = std::clamp(v, s.minValue(), s.maxValue());
    const std::int16_t movement = pointer_->movement();
    if (movement == objects::kMoveOnlyAtTicks) {
        v = snapToTick(v);
        // Compared with the last output, not with the pointer: with valueOut_ at 5, a drag that
        // snaps to 5 is held and one that snaps to 6 is not.
        holdOutput_ = v == prev;
    }
    if (movement == objects::kMoveAtEndOfMovement) holdOutput_ = true;
    // Set quietly because a change notification would come back through onCmdMsg and enter moveTo
    // again.
    pointer_->setValueQuietly(v);
    ++indicatorRedraws_;
    redrawIndicator();
    // The handler may change the value it receives; what it leaves is the moved value.
    Ref<Dispatch> self(this);
    Variant value(v);
    std::array<Variant, 1> args{Variant::byRef(value)};
    deliver(kMoveEvent, args);
    // What the handler leaves goes to movedValue_ only and is not written to the pointer here; if
    // it does not convert to a float, v stands.
    const std::optional<float> left = toFloat(value);
    movedValue_ = left ? *left : v;
}

float InputGaugeControl::snapToTick(float v) const {
    const objects::ScaleBase& s = scale();
    return snapToMinorTick(v, s.minValue(),
                           minorTickInterval(s.minValue(), s.maxValue(), majorTicks_->numOfTicks(),
                                             minorTicks_->numOfTicks()));
}

double InputGaugeControl::keyStep(bool /*towardMaximum*/) const {
    if (pointer_->movement() == objects::kMoveOnlyAtTicks) {
        const objects::ScaleBase& s = scale();
        return minorTickInterval(s.minValue(), s.maxValue(), majorTicks_->numOfTicks(),
                                 minorTicks_->numOfTicks());
    }
    // A LabelPrecision of 2 gives a step of 0.01.
    return std::pow(10.0, -majorTicks_->labelPrecision());
}

void InputGaugeControl::dragTo(float value) {
    if (value == pointer_->value()) return;
    moveTo(value);
    const objects::ScaleBase& s = scale();
    // Tests the value before clamping: beyond an end of the scale the pointer has already moved to
    // the limit, but no block run follows.
    if (wiredMode() && value >= s.minValue() && value <= s.maxValue()) {
        dragging_ = true;
        // Assigned directly because setValueIn would clear dragging_ and set newInput_, and so
        // lift the hold in the run that follows.
        valueIn_ = value;
        block().tryRun();
    }
}

void InputGaugeControl::moveByKey(int direction) {
    const objects::ScaleBase& s = scale();
    const float current = pointer_->value();
    // At the end of the scale the key does nothing and no event fires. Short of it a step may
    // overshoot, and moveTo clamps it: with a maximum of 10, 9.5 plus a step of 1 becomes 10.
    if (direction > 0 ? !(current < s.maxValue()) : !(current > s.minValue())) return;
    const double step = keyStep(direction > 0);
    const float target = static_cast<float>(direction > 0 ? current + step : current - step);
    moveTo(target);
    if (wiredMode()) {
        dragging_ = false;
        valueIn_ = target;
        block().tryRun();
    }
}

bool InputGaugeControl::allInputsValid() const {
    for (int slot = 1; slot <= block().slotCount(); ++slot)
        if (!block().slotValid(slot)) return false;
    return true;
}

void InputGaugeControl::endDrag() {
    if (window() != nullptr && window()->hasCapture()) window()->desktop().releaseCapture();
    if (wiredMode()) dragging_ = false;
    holdOutput_ = false;
    if (!allInputsValid() || !wiredMode() || block().cancelBlock()) return;
    Ref<Dispatch> self(this);
    // Under this policy moveTo set the hold on every move, so the runs of the drag reported no
    // DataReady; it is due now, before ControlOut.
    if (pointer_->movement() == objects::kMoveAtEndOfMovement) {
        errorReport();
        fire(kDataReady, std::int32_t{0});
    }
    fire(kControlOut);
}

// --- block run ---

void InputGaugeControl::runBlock() {
    // Keeps the control alive through its sinks, which may release the last outside reference.
    Ref<Dispatch> self(this);
    if (!enabled()) {
        fireValidateGroup(0);
        return;
    }
    // Reset before the event, so that the test below sees what this run's handlers decided and not
    // an earlier cancel.
    block().setCancelBlock(false);
    fire(kRunBlock);
    if (block().cancelBlock()) {
        fireValidateGroup(0);
        return;
    }
    moveTo(valueIn_);
    // Must follow moveTo, which compares the snapped value with the previous output.
    valueOut_ = movedValue_;
    outputReady_ = true;
    // Must also follow moveTo, which may just have set the hold: a value written to ValueIn is
    // output under every movement policy.
    if (newInput_) holdOutput_ = false;
    newInput_ = false;
    errorReport();
    if (holdOutput_)
        fireValidateGroup(kGroupOutputHeld);
    else
        fire(kDataReady, std::int32_t{0});
    // Decided separately from the hold, so one run during a drag can validate both group 3 and
    // group 999.
    if (dragging_)
        fireValidateGroup(kGroupRunDuringDrag);
    else
        fire(kControlOut);
}

// --- owner notifications ---

bool InputGaugeControl::onCmdMsg(unsigned commandId, int code, Dispatch* source) {
    switch (commandId) {
    // The cases fall through from the widest change to the narrowest: a scale change runs all
    // three stages, a tick change the last two, and a change of the pointer's look only the
    // repaint and the modified mark.
    case objects::kScaleChanged:
        scaleChanged();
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
        // A client wrote the pointer's value: it moves like a user move (snaps, fires).
        moveTo(pointer_->value());
        return true;
    default:
        return onObjectCommand(commandId, code, source);
    }
}

// --- persistence ---

void InputGaugeControl::exchangeTicksAndPointer(persist::PropertyExchange& px) {
    majorTicks_->exchange(px, "MajorTick");
    minorTicks_->exchange(px, "MinorTick");
    pointer_->exchange(px, "Pointer");
}

void InputGaugeControl::exchangeValueIn(persist::PropertyExchange& px) {
    // The version matters only when loading; saving writes ValueIn regardless.
    if (!px.isLoading() || loadedVersion() >= objects::kAlarmOptionsStoreVersion)
        px.exchangeFloat("ValueIn", valueIn_, 0.0f);
    else
        valueIn_ = 0.0f;
    newInput_ = true;
}

void InputGaugeControl::resetPointer() {
    pointer_->setShowValue(false);
    pointer_->setColor(kInputPointerColor);
}

} // namespace korvex::gauges
