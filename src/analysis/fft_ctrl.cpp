/*
 * Describes the FFT block to its host and runs its computation. Static descriptors, each built on
 * first use, list its members and events, and the constructor and virtual getters hand them to the
 * base class. Value's samples go to compute, which checks them, transforms a float copy in place,
 * stores the result in output_ and then raises RunBlock. Operate goes through the inherited
 * runComputation and reads output_ afterwards.
 */
#include "analysis/fft_ctrl.h"

#include "analysis/host_array.h"
#include "analysis/korvex_analysis.h"
#include "core/automation/member_table.h"
#include "core/control/event_rows.h"
#include "core/control/member_rows.h"
#include "resources/signal_pictures.h"
#include "resources/string_table.h"

#include <bit>
#include <new>

namespace korvex::analysis {

using namespace automation;
using Events = SampleBlockEvents;

namespace {

// Must stay equal to the userTypeNameId in the block's class registration, which spells the number
// out again.
constexpr std::uint32_t kUserTypeName = 223;

} // namespace

const control::ControlClass& CFFTCtrl::fftClass() {
    static const control::ControlClass info{
        .name = "FFT",
        .defaultWidthTwips = 240,
        .defaultHeightTwips = 240,
        .helpContext = 71,
        .aboutDialogId = 256,
        .userTypeNameId = kUserTypeName,
        .stock = 0,
    };
    return info;
}

const InterfaceInfo& CFFTCtrl::fftInterface() {
    using C = CFFTCtrl;
    static const InterfaceInfo info =
        MemberTable<C>("_DFFT", "Dispatch interface for FFT Control")
            .member(control::rows::controlIn(1))
            .member(control::rows::invalidProperty(2))
            .member(control::rows::cancelBlock(3))
            .member(control::rows::statusCode(4))
            .member(control::rows::uiActive(5))
            .property(6, "Value", types::kVariant, &C::value, &C::setValue,
                      "Array of real samples to transform")
            .getter(kDispOutput, "Output", types::kVariant, &C::output,
                    "Packed real spectrum of the samples")
            .member(control::rows::showHelp(8))
            .member(control::rows::quickHelp(9))
            .member(control::rows::showPropertyPages(10))
            .method(kDispOperate, "Operate", types::kVariant, {}, &C::operate,
                    "Computes the spectrum of Value and returns it")
            .member(control::rows::propertyValid(12))
            .member(control::rows::orvaneInfo(13))
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

const EventInterfaceInfo& CFFTCtrl::fftEvents() {
    static const EventInterfaceInfo info =
        EventTable("_DFFTEvents", "Event interface for FFT Control")
            .event(Events::kControlOut, "ControlOut")
            .event(Events::kRunBlock, "RunBlock")
            .event(control::events::invalidateGroup(Events::kInvalidateGroup))
            .event(Events::kDataReady, "DataReady", {{"nGroup", types::kLong}})
            .event(control::events::errorOut(Events::kErrorOut))
            .event(control::events::validateGroup(Events::kValidateGroup))
            .build();
    return info;
}

const InterfaceInfo& CFFTCtrl::interfaceInfo() const {
    return fftInterface();
}
const EventInterfaceInfo& CFFTCtrl::eventInfo() const {
    return fftEvents();
}

// The arguments are evaluated before the base class exists; fftClass can be called that early
// because it is static and needs no object.
CFFTCtrl::CFFTCtrl() : SampleBlockControl(fftClass(), resources::fftPicture()) {}

std::vector<std::string> CFFTCtrl::propertyPages() const {
    return {"KORVEX.NOPPropPage.1"};
}

// compute leaves output_ untouched when it refuses the input, so output_ then still holds the
// result of the last successful run.
Variant CFFTCtrl::operate() {
    runComputation();
    return output_;
}

void CFFTCtrl::compute() {
    const Variant& value = storedValue();
    // The transform needs at least two samples of one line of reals.
    if (!value.isArray() || value.array().dims() != 1 || !holdsReals(value.array().elementType()) ||
        value.array().elementCount() < 2) {
        refuseInput(resources::kMsgInputFormat);
        return;
    }
    const SafeArray& samples = value.array();
    std::vector<float> work;
    try {
        // The transform overwrites its buffer, so it works on this copy and Value keeps its
        // samples.
        work = readFirstLine(samples);
        work.resize(std::bit_floor(work.size())); // samples past the power of two are ignored
        qmRealFFT(static_cast<std::int32_t>(work.size()), 0, work.data());
        // With 1000 samples indexed from 1, work has been cut to 512 and Output runs from 1 to
        // 512. The new array is complete before the assignment, so running out of memory while
        // building it keeps the previous spectrum.
        output_ = Variant(SafeArray::ofFloats(work, samples.bound(0).lbound));
    } catch (const std::bad_alloc&) {
        refuseInput(resources::kMsgMemory, CTL_E_OUTOFMEMORY, E_OUTOFMEMORY);
        return;
    }
    // Cleared before RunBlock fires, so that a cancel set by a handler is not overwritten here
    // before finishComputation.
    setCancelBlock(false);
    fire(Events::kRunBlock);
    finishComputation();
}

} // namespace korvex::analysis
