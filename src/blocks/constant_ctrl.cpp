/*
 * Holds one constant, a number or an array, and hands a copy of it to ValueOut at every run.
 * Writes arrive either as a variant or as text; both routes check a candidate completely before it
 * replaces the stored value, and then report the write through inputStored. The base class drives
 * a run and calls produce, so a write made between two runs shows in ValueOut only after the
 * second. Saving and loading use the same text form as ValueText.
 */
#include "blocks/constant_ctrl.h"

#include "blocks/block_pictures.h"
#include "core/automation/member_table.h"
#include "core/control/control_base.h"

namespace korvex::blocks {

using namespace automation;
using C = CConstantCtrl;

namespace {

constexpr const char* kRuleValue =
    "Value must be a finite number or a one-dimensional array of 1 to 1048576 finite numbers.";

constexpr BlockPort kPorts[] = {
    {PortKind::Input, C::kDispControlIn, "The trigger: each write runs the block once."},
    {PortKind::Input, C::kDispValue,
     "The constant: a number or an array of numbers. A write takes effect from the next run."},
    {PortKind::Output, C::kDispValueOut,
     "Value as it stood at the last run: a double, or an array of doubles."},
    {PortKind::Event, BlockEvents::kDataReady, "Fired with 0 by every run that was not cancelled."},
};

} // namespace

const control::ControlClass& CConstantCtrl::constantClass() {
    // A function-local static is built on the first call, so the constructor can use it without
    // depending on the order in which globals of other source files are initialised.
    static const control::ControlClass info = control::blockClass("Constant", 226);
    return info;
}

const InterfaceInfo& CConstantCtrl::constantInterface() {
    // Ids must stay clear of the shared rows: blockProtocol fills 2 to 6 and blockQuery 9 and 10,
    // which leaves 1, 7, 8 and 11 for the block's own members.
    static const InterfaceInfo info =
        MemberTable<C>("_DConstant", "Dispatch interface for Constant Control")
            .property(kDispValue, "Value", types::kVariant, &C::value, &C::setValue,
                      "The number or array of numbers put out by every run")
            .members(control::rows::blockProtocol(kDispControlIn))
            .getter(kDispValueOut, "ValueOut", types::kVariant, &C::valueOut,
                    "The value of the last run")
            .method(kDispOperate, "Operate", types::kVariant, {}, &C::operateAndRead,
                    "Runs the block once and returns ValueOut")
            .members(control::rows::blockQuery(kDispPropertyValid))
            .property(kDispValueText, "ValueText", types::kBstr, &C::valueText, &C::setValueText,
                      "Value as text: a number, or numbers in brackets separated by commas")
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

const EventInterfaceInfo& CConstantCtrl::constantEvents() {
    static const EventInterfaceInfo info =
        blockEventTable("_DConstantEvents", "Event interface for Constant Control").build();
    return info;
}

const InterfaceInfo& CConstantCtrl::interfaceInfo() const {
    return constantInterface();
}
const EventInterfaceInfo& CConstantCtrl::eventInfo() const {
    return constantEvents();
}
std::span<const BlockPort> CConstantCtrl::ports() const {
    return kPorts;
}
std::vector<std::string> CConstantCtrl::propertyPages() const {
    return {"KORVEX.ConstantPropPage.1"};
}

CConstantCtrl::CConstantCtrl()
    : GeneralBlockControl(constantClass(), blockLayout(kDispControlIn, {kDispValue}),
                          constantPicture()) {}

void CConstantCtrl::setValue(const Variant& value) {
    std::optional<BlockValue> candidate = readBlockValue(value);
    // The order of the tests matters: && stops at an empty candidate, so it is never dereferenced.
    // An array of 1048577 finite numbers is refused by the size test.
    const bool ok = candidate && candidate->size() <= kMaxValues && allFinite(*candidate);
    if (accept(ok, kRuleValue)) {
        // accept answers true only when ok is true, so candidate holds a value here.
        value_ = std::move(*candidate);
        setModifiedFlag();
    }
    inputStored(kDispValue);
}

std::string CConstantCtrl::valueText() const {
    return blocks::valueText(value_);
}

void CConstantCtrl::setValueText(const std::string& text) {
    // The limit goes to the parser, which leaves only finiteness to test here.
    std::optional<BlockValue> candidate = parseValueText(text, kMaxValues);
    if (accept(candidate && allFinite(*candidate), kRuleValue)) {
        value_ = std::move(*candidate);
        setModifiedFlag();
    }
    inputStored(kDispValue);
}

bool CConstantCtrl::produce() {
    // Cannot fail, because value_ was checked before it was stored.
    output_ = value_.toVariant();
    return true;
}

void CConstantCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // A save writes this initial text. On load the exchange puts the stored text in its place,
    // with "0" as the default.
    std::string text = blocks::valueText(value_);
    px.exchangeString("Value", text, "0");
    if (px.isSaving()) return;
    std::optional<BlockValue> stored = parseValueText(text, kMaxValues);
    if (!stored || !allFinite(*stored))
        throw persist::PersistError("stored constant is not a number or an array of numbers");
    // Reached only when the text passed, so a failed load keeps the former constant. No modified
    // flag is set, as loading is not an edit.
    value_ = std::move(*stored);
}

} // namespace korvex::blocks
