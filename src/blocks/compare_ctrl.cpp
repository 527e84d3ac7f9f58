/*
 * Compares incoming samples with a threshold and keeps a true or false state that turns back only
 * after passing a hysteresis band. The setters check a value, store it and report it to the base
 * class. In a run, produce feeds the stored input through the comparator and notes whether the
 * state changed, and fireOwnEvents relies on that note, so it has to come after produce. The
 * comparator's state carries over from run to run until reset or a property reset clears it. The
 * rest describes the block to hosts: its interface, events, ports, stored properties and display
 * texts.
 */
#include "blocks/compare_ctrl.h"

#include "blocks/block_pictures.h"
#include "blocks/block_text.h"
#include "core/automation/member_table.h"
#include "core/automation/typelib.h"
#include "core/control/control_base.h"

#include <array>
#include <cmath>

namespace korvex::blocks {

using namespace automation;
using C = CCompareCtrl;

// Each sample can turn the state at most once, and the comparisons are strict, so a sample exactly
// on a limit changes nothing. Looking above with threshold 10 and hysteresis 2, 11 turns the state
// true, 9 and 8 keep it true, and 7.5 turns it false. With hysteresis 0 both limits fall together
// and a sample equal to the threshold keeps the state.
void HysteresisComparator::take(double x, double threshold, double hysteresis,
                                CompareDirection direction) {
    if (std::isnan(x)) return;
    if (direction == COMPARE_DIRECTION_ABOVE) {
        if (!state_ && x > threshold)
            state_ = true;
        else if (state_ && x < threshold - hysteresis)
            state_ = false;
    } else {
        if (!state_ && x < threshold)
            state_ = true;
        else if (state_ && x > threshold + hysteresis)
            state_ = false;
    }
}

namespace {

// Both level setters pass this text, so it states the rules for the two of them.
constexpr const char* kRuleLevels =
    "Threshold must be a finite number; Hysteresis must be finite and not negative.";
constexpr const char* kRuleDirection = "Direction must be 0 (above) or 1 (below).";
// The position in this array is the Direction value itself, and predefinedValues and displayString
// both rely on that, so the order must follow CompareDirection.
constexpr std::array<const char*, 2> kDirectionTexts = {"0 - Above", "1 - Below"};

// Direction is absent because writing it does not run the block; it only affects later runs.
constexpr BlockPort kPorts[] = {
    {PortKind::Input, C::kDispControlIn,
     "Optional trigger: when wired, each write runs the block once."},
    {PortKind::Input, C::kDispThreshold, "Where the state turns. A write runs the block."},
    {PortKind::Input, C::kDispHysteresis,
     "How far back past Threshold a value must go to turn the state back. A write runs the "
     "block."},
    {PortKind::Input, C::kDispValueIn,
     "The value compared: a number or an array of numbers, taken sample by sample. A write "
     "runs the block."},
    {PortKind::Output, C::kDispValueOut,
     "The state after the last sample (VARIANT_BOOL), for a Led's Value or an alarm."},
    {PortKind::Event, BlockEvents::kDataReady, "Fired with 0 by every run that took its input."},
    {PortKind::Event, C::kStateChanged,
     "Fired after DataReady with the new state when a run ends in another state than the run "
     "before."},
};

} // namespace

const control::ControlClass& CCompareCtrl::compareClass() {
    static const control::ControlClass info = control::blockClass("Compare", 228);
    return info;
}

// The table is built on the first call and shared by all instances. It ties each dispatch id to
// its accessor. Operate maps to operateAndRead, which runs the block first and then returns the
// new state.
const InterfaceInfo& CCompareCtrl::compareInterface() {
    static const InterfaceInfo info =
        MemberTable<C>("_DCompare", "Dispatch interface for Compare Control")
            .property(kDispThreshold, "Threshold", types::kDouble, &C::threshold, &C::setThreshold,
                      "Where the state turns")
            .property(kDispHysteresis, "Hysteresis", types::kDouble, &C::hysteresis,
                      &C::setHysteresis, "How far back past Threshold the state turns back")
            .property(kDispDirection, "Direction", types::kShort, &C::direction, &C::setDirection,
                      "One of the enumerated types in COMPARE_DIRECTION")
            .property(kDispValueIn, "ValueIn", types::kVariant, &C::valueIn, &C::setValueIn,
                      "The number or array of numbers compared")
            .members(control::rows::blockProtocol(kDispControlIn))
            .getter(kDispValueOut, "ValueOut", types::kBool, &C::valueOut,
                    "The state after the last sample")
            .method(kDispOperate, "Operate", types::kBool, {}, &C::operateAndRead,
                    "Runs the block once and returns ValueOut")
            .members(control::rows::blockQuery(kDispPropertyValid))
            .method(kDispReset, "Reset", types::kVoid, {}, &C::reset,
                    "Sets the state back to false")
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

// StateChanged is added to the events that blockEventTable supplies, and its single bool argument
// must match what fireOwnEvents passes.
const EventInterfaceInfo& CCompareCtrl::compareEvents() {
    static const EventInterfaceInfo info =
        blockEventTable("_DCompareEvents", "Event interface for Compare Control")
            .event(kStateChanged, "StateChanged", {{"bState", types::kBool}},
                   "The state at the end of a run changed")
            .build();
    return info;
}

void CCompareCtrl::registerTypes(TypeLibrary& library) {
    // The values 0 and 1 are written out here and must be kept equal to those of CompareDirection,
    // which the setter and the loader check against.
    library.addEnumeration({"COMPARE_DIRECTION",
                            "Which side of the threshold turns a Compare block's state true",
                            {{"COMPARE_DIRECTION_ABOVE", 0, "True above the threshold"},
                             {"COMPARE_DIRECTION_BELOW", 1, "True below the threshold"}}});
}

const InterfaceInfo& CCompareCtrl::interfaceInfo() const {
    return compareInterface();
}
const EventInterfaceInfo& CCompareCtrl::eventInfo() const {
    return compareEvents();
}
std::span<const BlockPort> CCompareCtrl::ports() const {
    return kPorts;
}
std::vector<std::string> CCompareCtrl::propertyPages() const {
    return {"KORVEX.ComparePropPage.1"};
}

// The layout names the three properties that act as inputs, the same three whose setters end in
// inputStored. Direction is left out, and its setter ends in boundPropertyChanged instead.
CCompareCtrl::CCompareCtrl()
    : GeneralBlockControl(
          compareClass(),
          blockLayout(kDispControlIn, {kDispThreshold, kDispHysteresis, kDispValueIn}),
          comparePicture()) {}

// A refused value leaves the old threshold and the modified flag alone, yet inputStored is called
// either way, so a refused write is still reported as a write to this input.
void CCompareCtrl::setThreshold(double threshold) {
    if (accept(std::isfinite(threshold), kRuleLevels)) {
        threshold_ = threshold;
        setModifiedFlag();
    }
    inputStored(kDispThreshold);
}

void CCompareCtrl::setHysteresis(double hysteresis) {
    // The finite check also rejects NaN and infinity. A negative hysteresis would put the
    // turn-back limit on the wrong side of the threshold, so that a single steady value could flip
    // the state at every sample.
    if (accept(std::isfinite(hysteresis) && hysteresis >= 0, kRuleLevels)) {
        hysteresis_ = hysteresis;
        setModifiedFlag();
    }
    inputStored(kDispHysteresis);
}

// Changing the direction does not touch the current state; the next sample is judged by the new
// rule from whatever state the old one left.
void CCompareCtrl::setDirection(std::int16_t direction) {
    if (accept(direction == COMPARE_DIRECTION_ABOVE || direction == COMPARE_DIRECTION_BELOW,
               kRuleDirection)) {
        direction_ = direction;
        setModifiedFlag();
    }
    boundPropertyChanged(kDispDirection);
}

// A value that can't be read leaves the previous input in place, so a later run compares the old
// samples again.
void CCompareCtrl::setValueIn(const Variant& value) {
    if (std::optional<BlockValue> v = readBlockValue(value))
        input_ = std::move(*v);
    else
        refuseInput();
    inputStored(kDispValueIn);
}

// Runs all samples in order, starting from the state the last run left; a scalar is simply one
// sample.
bool CCompareCtrl::produce() {
    const bool before = comparator_.state();
    const auto direction = static_cast<CompareDirection>(direction_);
    for (double x : input_.samples)
        comparator_.take(x, threshold_, hysteresis_, direction);
    // Only the states at the two ends are compared. A block of samples that turns the state true
    // and back to false within one run counts as no change and fires no StateChanged.
    changed_ = comparator_.state() != before;
    return true;
}

void CCompareCtrl::fireOwnEvents() {
    if (changed_) fire(kStateChanged, comparator_.state());
}

// One routine serves saving, loading and resetting. The numbers travel as text that reads back
// exactly, held in local copies so that the members stay unchanged until everything read has
// passed the checks.
void CCompareCtrl::exchangeProperties(persist::PropertyExchange& px) {
    std::string threshold = valueText(BlockValue::scalar(threshold_));
    std::string hysteresis = valueText(BlockValue::scalar(hysteresis_));
    std::int16_t direction = direction_;
    px.exchangeString("Threshold", threshold, "0");
    px.exchangeString("Hysteresis", hysteresis, "0");
    px.exchangeShort("Direction", direction, COMPARE_DIRECTION_ABOVE);
    // When saving, the locals have been written out and there is nothing to take back.
    if (px.isSaving()) return;
    const std::optional<double> t = parseFiniteNumber(threshold);
    const std::optional<double> h = parseFiniteNumber(hysteresis);
    // The same ranges the setters enforce apply to stored data, so loading can't bring in a value
    // that a write would refuse. A failure throws before any member is assigned.
    if (!t || !h || *h < 0 ||
        (direction != COMPARE_DIRECTION_ABOVE && direction != COMPARE_DIRECTION_BELOW))
        throw persist::PersistError("stored threshold, hysteresis or direction out of range");
    threshold_ = *t;
    hysteresis_ = *h;
    direction_ = direction;
    // Only a reset clears the comparator; an ordinary load leaves its state as it was.
    if (px.isResetting()) comparator_.setState(false);
}

// Offers the Direction texts as choices, each paired with its index as the value to store; other
// properties go to the base class.
std::vector<control::ControlBase::PredefinedValue>
CCompareCtrl::predefinedValues(DispId dispid) const {
    if (dispid != kDispDirection) return ControlBase::predefinedValues(dispid);
    std::vector<PredefinedValue> values;
    for (std::size_t i = 0; i < kDirectionTexts.size(); ++i)
        values.push_back({kDirectionTexts[i], static_cast<std::int32_t>(i)});
    return values;
}

std::string CCompareCtrl::displayString(DispId dispid) const {
    if (dispid != kDispDirection) return ControlBase::displayString(dispid);
    // A negative value would turn into a very large index here, so the single upper bound check
    // below covers both ends and yields an empty text.
    const auto d = static_cast<std::size_t>(direction_);
    return d < kDirectionTexts.size() ? kDirectionTexts[d] : std::string();
}

} // namespace korvex::blocks
