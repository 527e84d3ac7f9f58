#pragma once
// The base of the FFT and Statistics blocks: a `Value` input of any type that is read only when
// the block computes, a computation run by `Operate` and by every block run, and the two ways a
// computation ends (with results, or refusing input it cannot use).

#include "analysis/signal_block.h"

namespace korvex::analysis {

// The event DISPIDs both blocks share.
struct SampleBlockEvents {
    static constexpr automation::DispId kControlOut = 1;
    static constexpr automation::DispId kRunBlock = 2;
    static constexpr automation::DispId kInvalidateGroup = 3;
    static constexpr automation::DispId kDataReady = 4;
    static constexpr automation::DispId kErrorOut = 5;
    static constexpr automation::DispId kValidateGroup = 6;
};

class SampleBlockControl : public SignalBlockControl {
public:
    static constexpr automation::DispId kDispControlIn = 1;
    static constexpr automation::DispId kDispValue = 6;

    // A copy of the value last written.
    automation::Variant value() const { return value_; }
    // Stores a copy of any value and marks the control modified; when wired, the input slot of
    // Value is marked valid, which may start a block run.
    void setValue(const automation::Variant& value);

    // One computation (Operate): the block's work and its events.
    void runComputation();

protected:
    SampleBlockControl(const control::ControlClass& info, const gfx::Bitmap& picture);

    const automation::Variant& storedValue() const { return value_; }

    // The block's work on the stored value; raises outside wired mode when the value is refused.
    virtual void compute() = 0;

    // The end of a computation with results: ValidateGroup(0) when a RunBlock handler cancelled;
    // otherwise the error report, DataReady(0) and ControlOut.
    void finishComputation();
    // The end of a computation whose input cannot be used: outside wired mode, raises `messageId`
    // (code `raisedCode`). Wired: StatusCode := `wiredCode`, the error report, ValidateGroup(3),
    // then ControlOut, or ValidateGroup(999) when cancelled.
    void refuseInput(unsigned messageId,
                     automation::HRESULT raisedCode = automation::CTL_E_INVALIDPROPERTYVALUE,
                     automation::HRESULT wiredCode = automation::TYPE_E_TYPEMISMATCH);

    // A block run is one computation.
    void runBlock() override;
    void doBlockWork() override {}
    void fireBlockOutputs() override {}

private:
    automation::Variant value_;
};

// The layout of both blocks: ControlIn (1) and Value (6) as slots 1 and 2.
control::BlockLayout sampleBlockLayout();

} // namespace korvex::analysis
