#pragma once
// What the BarMeter and the AnalogMeter share: the major and minor ticks and four pointers
// they own, the Value a block run turns into pointer values, the scale's range and limits as
// block inputs (YMin, YMax, LowAlarm, HighAlarm), the alarm model with AlarmClear and the two
// states, the block run with its events, the owner notifications of the sub-objects, and the
// stored form of the ticks and pointers. Each meter adds its scale, renderer and drawing.

#include "core/control/block_control.h"
#include "gauges/meter_values.h"
#include "objects/alarm_model.h"
#include "objects/major_tick.h"
#include "objects/minor_tick.h"
#include "objects/owner.h"
#include "objects/pointer.h"
#include "objects/scale_base.h"

#include <array>

namespace korvex::gauges {

using automation::DispId;
using automation::Ref;
using automation::Variant;

// The meters' events share their DISPIDs.
enum MeterEvent : DispId {
    kDataReady = 1,
    kLowAlarmExceeded = 2,
    kHighAlarmExceeded = 3,
    kControlOut = 4,
    kRunBlock = 5,
    kInvalidateGroup = 6,
    kErrorOut = 7,
    kValidateGroup = 8,
};

// The DISPIDs of a meter's block members (input slots 1 to 6 in this order).
struct MeterInputs {
    DispId controlIn;
    DispId yMin;
    DispId yMax;
    DispId lowAlarm;
    DispId highAlarm;
    DispId value;
};

class MeterControl : public control::BlockControl, public objects::ObjectOwner {
public:
    ~MeterControl() override;

    // The event interface both meters declare (name and help differ).
    static automation::EventInterfaceInfo meterEvents(std::string name, std::string help);

    // --- members (dual interface) ---
    Ref<automation::Dispatch> majorTickObject() const;
    Ref<automation::Dispatch> minorTickObject() const;
    // Pointer 0..3; any other index reports message 108 and gives null.
    Ref<automation::Dispatch> pointerObject(std::int16_t index);
    float yMin() const { return scale().minValue(); }
    void setYMin(float v);
    float yMax() const { return scale().maxValue(); }
    void setYMax(float v);
    float lowAlarm() const { return scale().lowAlarmValue(); }
    void setLowAlarm(float v);
    float highAlarm() const { return scale().highAlarmValue(); }
    void setHighAlarm(float v);
    // The value of the last block run.
    Variant value() const { return valueShown_; }
    // Stored for the next run (and shown at once outside a run); a block input.
    void setValue(const Variant& value);
    void alarmClear();
    bool lowAlarmState() const { return alarm_.lowState(); }
    void setLowAlarmState(bool state) { alarm_.setLowState(state); }
    bool highAlarmState() const { return alarm_.highState(); }
    void setHighAlarmState(bool state) { alarm_.setHighState(state); }

    objects::CMajorTick& majorTicks() { return *majorTicks_; }
    objects::CMinorTick& minorTicks() { return *minorTicks_; }
    objects::CPointer& pointer(int slot) { return *pointers_.at(static_cast<std::size_t>(slot)); }
    const Variant& valueIn() const { return valueIn_; }
    int pointersInUse() const { return pointersInUse_; }

    bool onCmdMsg(unsigned commandId, int code, automation::Dispatch* source) override;

protected:
    MeterControl(const control::ControlClass& info, const MeterInputs& inputs);

    virtual objects::ScaleBase& scale() = 0;
    virtual const objects::ScaleBase& scale() const = 0;
    virtual void setScaleMinimum(float v) = 0;
    virtual void setScaleMaximum(float v) = 0;
    // After an accepted change of the scale (257) or the ticks (259, 260), before the repaint.
    virtual void scaleOrTicksChanged() {}
    // A pointer's value changed (261): the meter redraws its indicator.
    virtual void pointerValueChanged() = 0;

    // Stored form: the ticks ("MajorTick", "MinorTick") and the pointers ("Ptr0." .. "Ptr3.").
    void exchangeTicks(persist::PropertyExchange& px);
    void exchangePointers(persist::PropertyExchange& px);
    // After loading: the pointers at MinValue in user mode, spread for the designer otherwise.
    void placePointersAfterLoad();
    // Design mode: pointer i at MinValue + (i + 1) quarters of the range, without notifying.
    void spreadPointersForDesign();
    // Reset: every pointer without its value shown, in `style` and dark red.
    void resetPointers(std::int16_t style);

    void runBlock() override;
    void doBlockWork() override;
    void fireBlockOutputs() override;

    Ref<objects::CMajorTick> majorTicks_;
    Ref<objects::CMinorTick> minorTicks_;
    std::array<Ref<objects::CPointer>, kMeterPointers> pointers_;

private:
    void applyReading(const MeterReading& reading);
    void fireAlarmEvents(const std::vector<objects::AlarmEvent>& events);

    MeterInputs inputs_;
    Variant valueIn_{0.0f};
    Variant valueShown_{0.0f};
    int pointersInUse_ = 0;
    objects::AlarmModel alarm_;
};

// The dark red of a new meter's pointers.
inline constexpr gfx::OleColor kMeterPointerColor = 0x0000AA;

} // namespace korvex::gauges
