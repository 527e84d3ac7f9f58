/*
 * Holds the control flow shared by blocks that compute on one stored Value. Writing Value stores
 * it and, when wired, signals its input slot; a block run goes through runComputation to the
 * derived compute(). finishComputation and refuseInput are the two endings, each with its own
 * order of events.
 */
#include "analysis/sample_block.h"

namespace korvex::analysis {

using namespace automation;
using Events = SampleBlockEvents;

control::BlockLayout sampleBlockLayout() {
    control::BlockLayout layout;
    layout.controlIn = SampleBlockControl::kDispControlIn;
    layout.inputs = {SampleBlockControl::kDispValue};
    layout.runBlockEvent = Events::kRunBlock;
    layout.controlOutEvent = Events::kControlOut;
    layout.validateGroupEvent = Events::kValidateGroup;
    layout.invalidateGroupEvent = Events::kInvalidateGroup;
    layout.errorOutEvent = Events::kErrorOut;
    return layout;
}

SampleBlockControl::SampleBlockControl(const control::ControlClass& info,
                                       const gfx::Bitmap& picture)
    : SignalBlockControl(info, sampleBlockLayout(), picture) {}

void SampleBlockControl::setValue(const Variant& value) {
    value_ = value.deref();
    setModifiedFlag();
    // Outside wired mode a write only stores the value; nothing is computed here.
    if (wiredMode()) inputWritten(kDispValue);
}

void SampleBlockControl::runComputation() {
    // Keeps the control alive through its sinks, which may release the last outside reference.
    Ref<Dispatch> self(this);
    compute();
}

void SampleBlockControl::runBlock() {
    runComputation();
}

void SampleBlockControl::finishComputation() {
    // Tested before anything is reported: a cancelled run fires ValidateGroup(0) alone, without
    // DataReady or ControlOut.
    if (cancelBlock()) {
        fireValidateGroup(0);
        return;
    }
    errorReport();
    fire(Events::kDataReady, std::int32_t{0});
    fire(Events::kControlOut);
}

void SampleBlockControl::refuseInput(unsigned messageId, HRESULT raisedCode, HRESULT wiredCode) {
    report(messageId, raisedCode, wiredCode); // raises outside wired mode
    // Reached in wired mode only, since report() has raised otherwise.
    errorReport();
    fireValidateGroup(3);
    // ValidateGroup(3) goes out either way; cancelling only replaces ControlOut by
    // ValidateGroup(999).
    if (!cancelBlock())
        fire(Events::kControlOut);
    else
        fireValidateGroup(999);
}

} // namespace korvex::analysis
