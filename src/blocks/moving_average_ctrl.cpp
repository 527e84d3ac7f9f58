/*
 * Puts the MovingAverage filter behind a control with dispatch members, ports and stored settings.
 * A write to ValueIn becomes samples in input_ and is announced with inputStored(); when the block
 * runs, produce() feeds those samples to filter_ and keeps the completed means in output_ for
 * ValueOut and Operate. The two lengths are held twice, in window_ and decimation_ for the getters
 * and inside filter_ for the arithmetic, so they are replaced together, after a new filter has
 * been built.
 */
#include "blocks/moving_average_ctrl.h"

#include "blocks/block_pictures.h"
#include "core/automation/member_table.h"
#include "core/control/control_base.h"

#include <new>

namespace korvex::blocks {

using namespace automation;
using C = CMovingAverageCtrl;

namespace {

// The limit is spelled out here and in the member help texts below; all of them have to follow
// kMaxLength.
constexpr const char* kRuleLengths = "WindowLength and Decimation must be between 1 and 1048576.";

constexpr BlockPort kPorts[] = {
    {PortKind::Input, C::kDispControlIn,
     "Optional trigger: when wired, each write runs the block once."},
    {PortKind::Input, C::kDispValueIn,
     "The next samples of the stream: a number (one sample) or an array of numbers. A write "
     "runs the block."},
    {PortKind::Output, C::kDispValueOut,
     "The means completed by the last run: a double for a number in, an array of doubles for "
     "an array."},
    {PortKind::Event, BlockEvents::kDataReady,
     "Fired with 0 by every run that completed at least one mean."},
};

// Works on the signed value, before the casts to size_t: a length of -1 is refused here, where the
// cast would turn it into a huge window.
bool validLength(std::int32_t n) {
    return n >= 1 && n <= C::kMaxLength;
}

} // namespace

const control::ControlClass& CMovingAverageCtrl::movingAverageClass() {
    static const control::ControlClass info = control::blockClass("MovingAverage", 231);
    return info;
}

const InterfaceInfo& CMovingAverageCtrl::movingAverageInterface() {
    // Built on the first call and shared by all instances. The ids must not overlap: the
    // blockProtocol rows start at ControlIn (4) and run to 8, so ValueOut takes 9; the blockQuery
    // rows take 11 and 12, so Reset takes 13.
    static const InterfaceInfo info =
        MemberTable<C>("_DMovingAverage", "Dispatch interface for MovingAverage Control")
            .property(kDispWindowLength, "WindowLength", types::kLong, &C::windowLength,
                      &C::setWindowLength, "Samples averaged, 1 to 1048576")
            .property(kDispDecimation, "Decimation", types::kLong, &C::decimation,
                      &C::setDecimation, "A mean every this many samples, 1 to 1048576")
            .property(kDispValueIn, "ValueIn", types::kVariant, &C::valueIn, &C::setValueIn,
                      "The next samples of the stream")
            .members(control::rows::blockProtocol(kDispControlIn))
            .getter(kDispValueOut, "ValueOut", types::kVariant, &C::valueOut,
                    "The means of the last run that completed any")
            .method(kDispOperate, "Operate", types::kVariant, {}, &C::operateAndRead,
                    "Runs the block once and returns ValueOut")
            .members(control::rows::blockQuery(kDispPropertyValid))
            .method(kDispReset, "Reset", types::kVoid, {}, &C::reset,
                    "Forgets the history and the decimation phase")
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

const EventInterfaceInfo& CMovingAverageCtrl::movingAverageEvents() {
    static const EventInterfaceInfo info =
        blockEventTable("_DMovingAverageEvents", "Event interface for MovingAverage Control")
            .build();
    return info;
}

const InterfaceInfo& CMovingAverageCtrl::interfaceInfo() const {
    return movingAverageInterface();
}
const EventInterfaceInfo& CMovingAverageCtrl::eventInfo() const {
    return movingAverageEvents();
}
std::span<const BlockPort> CMovingAverageCtrl::ports() const {
    return kPorts;
}
std::vector<std::string> CMovingAverageCtrl::propertyPages() const {
    return {"KORVEX.MovingAveragePropPage.1"};
}

CMovingAverageCtrl::CMovingAverageCtrl()
    : GeneralBlockControl(movingAverageClass(), blockLayout(kDispControlIn, {kDispValueIn}),
                          movingAveragePicture()) {}

// Both setters come through here, each passing the other length as it stands. Writing the length
// already in force changes nothing, so the history survives it: 8 written over 8 does not restart
// the average.
void CMovingAverageCtrl::setLengths(std::int32_t window, std::int32_t decimation, DispId dispid) {
    if (accept(validLength(window) && validLength(decimation), kRuleLengths) &&
        (window != window_ || decimation != decimation_)) {
        try {
            // The new filter is complete before it replaces the old one. If its history cannot be
            // allocated, the old filter, its samples and both lengths are still in force when the
            // error is reported.
            filter_ = MovingAverage(static_cast<std::size_t>(window),
                                    static_cast<std::size_t>(decimation));
            window_ = window;
            decimation_ = decimation;
            setModifiedFlag();
        } catch (const std::bad_alloc&) {
            report(114, CTL_E_OUTOFMEMORY, E_OUTOFMEMORY);
        }
    }
    // A setting, not an input: a run now would average the last block a second time.
    boundPropertyChanged(dispid);
}

void CMovingAverageCtrl::setWindowLength(std::int32_t length) {
    setLengths(length, decimation_, kDispWindowLength);
}
void CMovingAverageCtrl::setDecimation(std::int32_t factor) {
    setLengths(window_, factor, kDispDecimation);
}

void CMovingAverageCtrl::setValueIn(const Variant& value) {
    // input_ is replaced only once the value has been read as numbers. No modified flag is set,
    // since the samples are not among the stored properties.
    if (std::optional<BlockValue> v = readBlockValue(value))
        input_ = std::move(*v);
    else
        refuseInput();
    inputStored(kDispValueIn);
}

// With Decimation 4, a first array of 6 samples completes one mean and leaves the phase at 2; a
// second array of 6 completes two, at samples 8 and 12 of the stream.
bool CMovingAverageCtrl::produce() {
    // process() appends, so the means of the run before have to go first.
    result_.samples.clear();
    result_.array = input_.array;
    filter_.process(input_.samples, result_.samples);
    // The samples have entered the history all the same; output_ keeps the means of an earlier
    // run.
    if (result_.samples.empty()) return false;
    output_ = result_.toVariant();
    // For a number in, the value handed out is the last mean as a plain double. back() relies on
    // the check for an empty result above.
    if (!input_.array) output_ = Variant(result_.samples.back());
    return true;
}

// Works on local copies, so a stored value that fails the check leaves the control as it was. The
// defaults 8 and 1 match the initial values of window_ and decimation_. Samples are not stored:
// loading starts with an empty history.
void CMovingAverageCtrl::exchangeProperties(persist::PropertyExchange& px) {
    std::int32_t window = window_;
    std::int32_t decimation = decimation_;
    px.exchangeLong("WindowLength", window, 8);
    px.exchangeLong("Decimation", decimation, 1);
    if (px.isSaving()) return;
    if (!validLength(window) || !validLength(decimation))
        throw persist::PersistError("stored window length or decimation out of range");
    filter_ = MovingAverage(static_cast<std::size_t>(window), static_cast<std::size_t>(decimation));
    window_ = window;
    decimation_ = decimation;
}

} // namespace korvex::blocks
