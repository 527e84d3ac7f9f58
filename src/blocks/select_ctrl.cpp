/*
 * Passes one of two values on unchanged, chosen by a boolean. Writes to ValueA and ValueB go
 * through storeValue(), which refuses objects, and SelectB has its own setter; all three end in
 * inputStored(). A run calls produce(), which copies the chosen slot to output_, where ValueOut
 * and Operate read it. Only SelectB is stored with the control, not the two values.
 */
#include "blocks/select_ctrl.h"

#include "blocks/block_pictures.h"
#include "core/automation/member_table.h"
#include "core/control/control_base.h"

namespace korvex::blocks {

using namespace automation;
using C = CSelectCtrl;

namespace {

constexpr BlockPort kPorts[] = {
    {PortKind::Input, C::kDispControlIn,
     "Optional trigger: when wired, each write runs the block once."},
    {PortKind::Input, C::kDispValueA,
     "Passed on while SelectB is false: any value but an object. A write runs the block."},
    {PortKind::Input, C::kDispValueB,
     "Passed on while SelectB is true: any value but an object. A write runs the block."},
    {PortKind::Input, C::kDispSelectB,
     "Which input passes (VARIANT_BOOL; a ToggleSwitch's Value). A write runs the block."},
    {PortKind::Output, C::kDispValueOut, "The selected input as it was written."},
    {PortKind::Event, BlockEvents::kDataReady,
     "Fired with 0 by every run whose selected input holds a value."},
};

// Looks through a reference first, so a by-reference object is refused like a direct one. VT_ERROR
// is what Automation passes for an omitted argument. An empty value is let through: it clears the
// slot, and produce() then has nothing to pass on from it.
bool passable(const Variant& v) {
    const VarType t = v.deref().vt();
    return t != VT_DISPATCH && t != VT_ERROR &&
           !(v.deref().isArray() && v.deref().array().elementType() == VT_DISPATCH);
}

} // namespace

const control::ControlClass& CSelectCtrl::selectClass() {
    static const control::ControlClass info = control::blockClass("Select", 229);
    return info;
}

const InterfaceInfo& CSelectCtrl::selectInterface() {
    static const InterfaceInfo info =
        MemberTable<C>("_DSelect", "Dispatch interface for Select Control")
            .property(kDispValueA, "ValueA", types::kVariant, &C::valueA, &C::setValueA,
                      "Passed on while SelectB is false")
            .property(kDispValueB, "ValueB", types::kVariant, &C::valueB, &C::setValueB,
                      "Passed on while SelectB is true")
            .property(kDispSelectB, "SelectB", types::kBool, &C::selectB, &C::setSelectB,
                      "True passes ValueB, false passes ValueA")
            .members(control::rows::blockProtocol(kDispControlIn))
            .getter(kDispValueOut, "ValueOut", types::kVariant, &C::valueOut,
                    "The input selected at the last run")
            .method(kDispOperate, "Operate", types::kVariant, {}, &C::operateAndRead,
                    "Runs the block once and returns ValueOut")
            .members(control::rows::blockQuery(kDispPropertyValid))
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

const EventInterfaceInfo& CSelectCtrl::selectEvents() {
    static const EventInterfaceInfo info =
        blockEventTable("_DSelectEvents", "Event interface for Select Control").build();
    return info;
}

const InterfaceInfo& CSelectCtrl::interfaceInfo() const {
    return selectInterface();
}
const EventInterfaceInfo& CSelectCtrl::eventInfo() const {
    return selectEvents();
}
std::span<const BlockPort> CSelectCtrl::ports() const {
    return kPorts;
}
std::vector<std::string> CSelectCtrl::propertyPages() const {
    return {"KORVEX.NOPPropPage.1"};
}

// SelectB stands among the inputs beside the two values, so flipping the switch is treated like
// the arrival of a new value.
CSelectCtrl::CSelectCtrl()
    : GeneralBlockControl(selectClass(),
                          blockLayout(kDispControlIn, {kDispValueA, kDispValueB, kDispSelectB}),
                          selectPicture()) {}

// Shared by both value setters; dispid tells which input was written. A refused value leaves the
// slot as it was.
void CSelectCtrl::storeValue(Variant& slot, const Variant& value, DispId dispid) {
    if (passable(value))
        slot = value.deref();
    else
        refuseInput();
    inputStored(dispid);
}

// inputStored() is called whether or not this side is selected. A run that follows a write to the
// other side passes the selected value on again.
void CSelectCtrl::setValueA(const Variant& value) {
    storeValue(valueA_, value, kDispValueA);
}
void CSelectCtrl::setValueB(const Variant& value) {
    storeValue(valueB_, value, kDispValueB);
}

void CSelectCtrl::setSelectB(bool select) {
    selectB_ = select;
    // The value setters do without this, since only SelectB is saved.
    setModifiedFlag();
    inputStored(kDispSelectB);
}

// With SelectB true and only ValueA written, the run returns false and output_ keeps what an
// earlier run left there.
bool CSelectCtrl::produce() {
    const Variant& chosen = selectB_ ? valueB_ : valueA_;
    // An input that was never written has nothing to pass on.
    if (chosen.isEmpty()) return false;
    // A copy, so ValueOut stays at the last run's choice when a slot is written afterwards, until
    // the next run.
    output_ = chosen;
    return true;
}

// Exchanged straight into the member: either boolean is valid, so there is nothing to check before
// taking it over.
void CSelectCtrl::exchangeProperties(persist::PropertyExchange& px) {
    px.exchangeBool("SelectB", selectB_, false);
}

} // namespace korvex::blocks
