/*
 * Multiplies a number or an array by a gain and adds an offset. Writes to Gain, Offset and ValueIn
 * each store their value and call inputStored(), so a change of any of them counts as an input;
 * Unit is only a label and raises a change notice instead. A run goes through produce(), which
 * computes from input_, gain_ and offset_ into result_ and leaves the outcome in output_ for
 * ValueOut and Operate. Gain, offset and unit are stored as text and checked again on loading.
 */
#include "blocks/scale_offset_ctrl.h"

#include "blocks/block_pictures.h"
#include "blocks/block_text.h"
#include "core/automation/member_table.h"
#include "core/control/control_base.h"
#include "core/persist/stored_value.h"

#include <cmath>

namespace korvex::blocks {

using namespace automation;
using C = CScaleOffsetCtrl;

namespace {

constexpr const char* kRuleLevel = "Gain and Offset must be finite numbers.";
// The 64 is written out here and in the help text of Unit; both have to follow kMaxUnitChars.
constexpr const char* kRuleUnit = "Unit must be UTF-8 text of at most 64 characters.";

constexpr BlockPort kPorts[] = {
    {PortKind::Input, C::kDispControlIn,
     "Optional trigger: when wired, each write runs the block once."},
    {PortKind::Input, C::kDispGain, "The factor. A write runs the block."},
    {PortKind::Input, C::kDispOffset, "The term added after the factor. A write runs the block."},
    {PortKind::Input, C::kDispValueIn,
     "The value to scale: a number or an array of numbers. A write runs the block."},
    {PortKind::Output, C::kDispValueOut,
     "ValueIn * Gain + Offset: a double for a number, an array of doubles for an array."},
    {PortKind::Output, C::kDispUnit, "The unit of ValueOut (a setting, not an input)."},
    {PortKind::Event, BlockEvents::kDataReady, "Fired with 0 by every run that took its input."},
};

} // namespace

const control::ControlClass& CScaleOffsetCtrl::scaleOffsetClass() {
    static const control::ControlClass info = control::blockClass("ScaleOffset", 227);
    return info;
}

const InterfaceInfo& CScaleOffsetCtrl::scaleOffsetInterface() {
    // The blockProtocol rows begin at ControlIn (5) and run to 9, and the blockQuery rows take 12
    // and 13. A new member needs an id outside these ranges.
    static const InterfaceInfo info =
        MemberTable<C>("_DScaleOffset", "Dispatch interface for ScaleOffset Control")
            .property(kDispGain, "Gain", types::kDouble, &C::gain, &C::setGain,
                      "The factor ValueIn is multiplied by")
            .property(kDispOffset, "Offset", types::kDouble, &C::offset, &C::setOffset,
                      "The term added after the factor")
            .property(kDispUnit, "Unit", types::kBstr, &C::unit, &C::setUnit,
                      "The unit of ValueOut, at most 64 characters")
            .property(kDispValueIn, "ValueIn", types::kVariant, &C::valueIn, &C::setValueIn,
                      "The number or array of numbers to scale")
            .members(control::rows::blockProtocol(kDispControlIn))
            .getter(kDispValueOut, "ValueOut", types::kVariant, &C::valueOut,
                    "ValueIn * Gain + Offset of the last run")
            .method(kDispOperate, "Operate", types::kVariant, {}, &C::operateAndRead,
                    "Runs the block once and returns ValueOut")
            .members(control::rows::blockQuery(kDispPropertyValid))
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

const EventInterfaceInfo& CScaleOffsetCtrl::scaleOffsetEvents() {
    static const EventInterfaceInfo info =
        blockEventTable("_DScaleOffsetEvents", "Event interface for ScaleOffset Control").build();
    return info;
}

const InterfaceInfo& CScaleOffsetCtrl::interfaceInfo() const {
    return scaleOffsetInterface();
}
const EventInterfaceInfo& CScaleOffsetCtrl::eventInfo() const {
    return scaleOffsetEvents();
}
std::span<const BlockPort> CScaleOffsetCtrl::ports() const {
    return kPorts;
}
std::vector<std::string> CScaleOffsetCtrl::propertyPages() const {
    return {"KORVEX.ScaleOffsetPropPage.1"};
}

// The ids in the layout are the same inputs that kPorts lists. Unit is left out of them, which is
// why its setter does not call inputStored().
CScaleOffsetCtrl::CScaleOffsetCtrl()
    : GeneralBlockControl(scaleOffsetClass(),
                          blockLayout(kDispControlIn, {kDispGain, kDispOffset, kDispValueIn}),
                          scaleOffsetPicture()) {}

// NaN and infinities are refused, and gain_ then keeps its value. Loading depends on this:
// exchangeProperties() throws on a stored gain that does not read back as a finite number.
void CScaleOffsetCtrl::setGain(double gain) {
    if (accept(std::isfinite(gain), kRuleLevel)) {
        gain_ = gain;
        setModifiedFlag();
    }
    inputStored(kDispGain);
}

// Held to the same rule as the gain, for the same reason on loading.
void CScaleOffsetCtrl::setOffset(double offset) {
    if (accept(std::isfinite(offset), kRuleLevel)) {
        offset_ = offset;
        setModifiedFlag();
    }
    inputStored(kDispOffset);
}

void CScaleOffsetCtrl::setUnit(const std::string& unit) {
    // The text is checked as UTF-8 before its characters are counted. The limit goes by
    // characterCount(), not by unit.size(), so a unit with multi-byte characters may be longer
    // than 64 bytes.
    if (accept(persist::isValidUtf8(unit) && characterCount(unit) <= kMaxUnitChars, kRuleUnit)) {
        unit_ = unit;
        setModifiedFlag();
    }
    boundPropertyChanged(kDispUnit);
}

void CScaleOffsetCtrl::setValueIn(const Variant& value) {
    // A value that cannot be read as numbers leaves input_ with the samples of the last accepted
    // write.
    if (std::optional<BlockValue> v = readBlockValue(value))
        input_ = std::move(*v);
    else
        refuseInput();
    inputStored(kDispValueIn);
}

// With Gain 2 and Offset 0.5 the array {1, 3} becomes {2.5, 6.5}. The result goes into its own
// buffer, so ValueIn reads back as written and a second Operate gives the same values instead of
// scaling twice. An empty array gives an empty array and still counts as a completed run.
bool CScaleOffsetCtrl::produce() {
    // Carries the shape over, so that a number does not come out as an array of one.
    result_.array = input_.array;
    result_.samples.resize(input_.size());
    for (std::size_t i = 0; i < input_.size(); ++i)
        result_.samples[i] = input_.samples[i] * gain_ + offset_;
    output_ = result_.toVariant();
    return true;
}

// The texts "1" and "0" match the initial values of gain_ and offset_. Saving ends after the three
// exchanges; the checks below are for loading only.
void CScaleOffsetCtrl::exchangeProperties(persist::PropertyExchange& px) {
    std::string gain = valueText(BlockValue::scalar(gain_));
    std::string offset = valueText(BlockValue::scalar(offset_));
    std::string unit = unit_;
    px.exchangeString("Gain", gain, "1");
    px.exchangeString("Offset", offset, "0");
    px.exchangeString("Unit", unit, "");
    if (px.isSaving()) return;
    const std::optional<double> g = parseFiniteNumber(gain);
    const std::optional<double> o = parseFiniteNumber(offset);
    // All three are checked before the first is assigned, so a bad unit does not leave a new gain
    // in place beside the old offset.
    if (!g || !o || !persist::isValidUtf8(unit) || characterCount(unit) > kMaxUnitChars)
        throw persist::PersistError("stored gain, offset or unit out of range");
    // Assigned directly and not through the setters, which would set the modified flag and
    // announce new inputs during a load.
    gain_ = *g;
    offset_ = *o;
    unit_ = std::move(unit);
}

} // namespace korvex::blocks
