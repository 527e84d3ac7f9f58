#pragma once
// What the Slider and the Knob share: the "move to a value" engine. Both own major and minor
// ticks and one pointer (the thumb or the knob's mark) and move it only through moveTo, which
// clamps to the scale, snaps to the ticks for Movement 1 ("Only at ticks"), applies the
// hold-output rules of the three output policies, redraws the indicator in place and fires
// the move event (SliderMove, KnobRotate), whose handler may change the value it receives.
//
// Around it: the block inputs ValueIn and EnabledState and the output ValueOut, the block run
// (DataReady unless the output is held, ControlOut unless a drag is in progress), mouse
// tracking with capture (the look decides what a press grabs and where a drag points), the
// arrow keys with Alt, the caption's mnemonic, the etched caption of a disabled control, and
// the stored form of the ticks, the pointer and ValueIn. Each control adds its scale and look.

#include "core/control/block_control.h"
#include "core/gfx/region.h"
#include "core/window/accelerator_table.h"
#include "core/window/cursor.h"
#include "objects/major_tick.h"
#include "objects/minor_tick.h"
#include "objects/owner.h"
#include "objects/pointer.h"
#include "objects/scale_base.h"

namespace korvex::gauges {

using automation::DispId;
using automation::Ref;

// The DISPIDs of an input gauge's block inputs (slots 1, 2 and 3 in this order).
struct InputGaugeInputs {
    DispId controlIn;
    DispId valueIn;
    DispId enabledState;
};

class InputGaugeControl : public control::BlockControl, public objects::ObjectOwner {
public:
    // The events both gauges declare, with the same DISPIDs.
    enum Event : DispId {
        kMoveEvent = 1, // SliderMove(float* pfValue), KnobRotate(float* fValue)
        kDataReady = 2,
        kControlOut = 3,
        kRunBlock = 4,
        kInvalidateGroup = 5,
        kErrorOut = 6,
        kValidateGroup = 7,
    };
    // Output groups validated without their event.
    static constexpr std::int32_t kGroupOutputHeld = 3; // a move without output
    static constexpr std::int32_t kGroupRunDuringDrag = 999;
    // The command of the mnemonic's accelerators.
    static constexpr unsigned kMnemonicCommand = 1;

    ~InputGaugeControl() override;

    struct MoveEventInfo {
        const char* name;      // "SliderMove"
        const char* parameter; // "pfValue"
        const char* help;
    };
    static automation::EventInterfaceInfo inputGaugeEvents(std::string name, std::string help,
                                                           const MoveEventInfo& move);

    // --- members (dual interface) ---
    Ref<automation::Dispatch> majorTickObject() const;
    Ref<automation::Dispatch> minorTickObject() const;
    Ref<automation::Dispatch> pointerObject() const;
    float valueIn() const { return valueIn_; }
    // A block input: the value the next run moves to.
    void setValueIn(float v);
    float valueOut() const { return valueOut_; }
    // Stores nothing: the output is the control's; only marks the control modified.
    void setValueOut(float v);
    void setEnabledState(bool enabled);

    // The single way the pointer moves: clamp, snap, hold-output rules, redraw, move event.
    void moveTo(float v);

    // --- state ---
    objects::CMajorTick& majorTicks() { return *majorTicks_; }
    objects::CMinorTick& minorTicks() { return *minorTicks_; }
    objects::CPointer& pointer() { return *pointer_; }
    const objects::CPointer& pointer() const { return *pointer_; }
    float movedValue() const { return movedValue_; }
    bool outputReady() const { return outputReady_; }
    bool dragging() const { return dragging_; }
    bool holdOutput() const { return holdOutput_; }
    bool newInput() const { return newInput_; }
    // The area a press grabs (thumb, knob), in window coordinates, as last drawn.
    virtual const gfx::Region& grabRegion() const = 0;
    // Direct redraws of the indicator (or invalidations in their place) since construction.
    int indicatorRedraws() const { return indicatorRedraws_; }

    // The keyboard information given to the container: the two accelerators of the caption's
    // mnemonic (empty when the caption has none).
    window::AcceleratorTable keyboardAccelerators() const override;

    bool onCmdMsg(unsigned commandId, int code, automation::Dispatch* source) override;
    bool onMessage(const window::Message& message) override;

protected:
    InputGaugeControl(const control::ControlClass& info, const InputGaugeInputs& inputs);

    virtual objects::ScaleBase& scale() = 0;
    virtual const objects::ScaleBase& scale() const = 0;

    // Movement 1: where v comes to rest. The default snaps to the nearest minor tick.
    virtual float snapToTick(float v) const;
    // The value change of one key press: one minor interval for Movement 1, else one unit of
    // the last label digit (10^-LabelPrecision).
    virtual double keyStep(bool towardMaximum) const;
    // +1 for a key that moves toward the maximum, -1 toward the minimum, 0 for other keys.
    virtual int keyDirection(int virtualKey) const = 0;
    // Step 5 of moveTo: the indicator redrawn in place (without a window: invalidated).
    virtual void redrawIndicator() = 0;
    // The cursor over the grab region.
    virtual window::Cursor grabCursor() const = 0;
    // A press inside the grab region, after the capture is taken (client coordinates).
    virtual void onGrab(gfx::Point client) { (void)client; }
    // A mouse move while the capture is held: the look turns the point into a value and
    // calls dragTo.
    virtual void onDrag(gfx::Point client) = 0;
    // An accepted change of the scale (257), before the tick adjustment and the repaint.
    virtual void scaleChanged() {}
    // After an accepted change of the scale or the ticks, before the repaint.
    virtual void scaleOrTicksChanged() {}

    // A drag reached `value`: moves there when it differs from the pointer's value and, in
    // wired mode with the value inside the range, runs the block as part of the drag.
    void dragTo(float value);

    // Stored form: "MajorTick", "MinorTick", the pointer "Pointer".
    void exchangeTicksAndPointer(persist::PropertyExchange& px);
    // "ValueIn" (from version 0x30000 on; older data loads 0); then new input := true.
    void exchangeValueIn(persist::PropertyExchange& px);
    // Reset: the pointer without its value shown, in dark red.
    void resetPointer();
    // After loading: the output the stored input gives.
    void setLoadedValueOut(float v) { valueOut_ = v; }

    // A disabled control draws its caption etched.
    int drawCaption(gfx::Surface& memory, const gfx::Rect& r) override;
    bool drawsFocusInPaint() const override { return false; }

    void runBlock() override;
    void doBlockWork() override {}
    void fireBlockOutputs() override {}

    Ref<objects::CMajorTick> majorTicks_;
    Ref<objects::CMinorTick> minorTicks_;
    Ref<objects::CPointer> pointer_;
    gfx::Point paintOrigin_; // where the last paint's picture landed on the window
    int indicatorRedraws_ = 0;

private:
    void moveByKey(int direction);
    void endDrag();
    bool allInputsValid() const;
    // A system key or character of the mnemonic gives the control the focus.
    bool onMnemonic(const window::Message& message) override;
    void showCursorFor(gfx::Point client);

    InputGaugeInputs inputs_;
    float valueIn_ = 0.0f;
    float valueOut_ = 0.0f;
    float movedValue_ = 0.0f;
    bool outputReady_ = false;
    bool dragging_ = false;
    bool holdOutput_ = false;
    bool newInput_ = false;
};

// The dark red of a new input gauge's pointer.
inline constexpr gfx::OleColor kInputPointerColor = 0x0000AA;

} // namespace korvex::gauges
