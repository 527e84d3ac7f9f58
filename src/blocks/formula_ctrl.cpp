/*
 * Evaluates a compiled expression over four inputs, once for plain numbers or once per element
 * when an input in use is an array. Input writes store a value and go through inputStored, which
 * in wired mode may start a run; a new expression is only stored and announced. The base class
 * calls produce during a run, which settles the result's shape first, then fills it through
 * FormulaExpression and publishes it as ValueOut. Only the expression text is persisted, not the
 * inputs.
 */
#include "blocks/formula_ctrl.h"

#include "blocks/block_pictures.h"
#include "core/automation/member_table.h"
#include "core/control/control_base.h"

namespace korvex::blocks {

using namespace automation;
using C = CFormulaCtrl;

namespace {

constexpr const char* kRuleLengths =
    "The inputs the expression uses must be numbers or arrays of one length.";

constexpr BlockPort kPorts[] = {
    {PortKind::Input, C::kDispControlIn,
     "Optional trigger: when wired, each write runs the block once."},
    {PortKind::Input, C::kDispA,
     "Variable A of the expression: a number or an array of numbers. A write runs the block."},
    {PortKind::Input, C::kDispA + 1, "Variable B, as A."},
    {PortKind::Input, C::kDispA + 2, "Variable C, as A."},
    {PortKind::Input, C::kDispA + 3, "Variable D, as A."},
    {PortKind::Output, C::kDispValueOut,
     "The expression's value: a double when every input it uses is a number, else an array of "
     "doubles, element by element."},
    {PortKind::Event, BlockEvents::kDataReady, "Fired with 0 by every run that took its inputs."},
};

// The member table takes accessors without an index argument, so the index is fixed at compile
// time, giving one function per variable.
template <std::size_t I> Variant getInput(C& c) {
    return c.input(I);
}
template <std::size_t I> void putInput(C& c, const Variant& v) {
    c.setInput(I, v);
}

} // namespace

const control::ControlClass& CFormulaCtrl::formulaClass() {
    static const control::ControlClass info = control::blockClass("Formula", 230);
    return info;
}

const InterfaceInfo& CFormulaCtrl::formulaInterface() {
    // The four variables occupy ids 2 to 5, blockProtocol 6 to 10 and blockQuery 13 and 14; a new
    // member must take an id outside these.
    static const InterfaceInfo info =
        MemberTable<C>("_DFormula", "Dispatch interface for Formula Control")
            .property(kDispExpression, "Expression", types::kBstr, &C::expression,
                      &C::setExpression,
                      "The expression over A, B, C and D (muparser syntax), at most 1024 "
                      "characters")
            .property(kDispA, "A", types::kVariant, &getInput<0>, &putInput<0>, "Variable A")
            .property(kDispA + 1, "B", types::kVariant, &getInput<1>, &putInput<1>, "Variable B")
            .property(kDispA + 2, "C", types::kVariant, &getInput<2>, &putInput<2>, "Variable C")
            .property(kDispA + 3, "D", types::kVariant, &getInput<3>, &putInput<3>, "Variable D")
            .members(control::rows::blockProtocol(kDispControlIn))
            .getter(kDispValueOut, "ValueOut", types::kVariant, &C::valueOut,
                    "The expression's value at the last run")
            .method(kDispOperate, "Operate", types::kVariant, {}, &C::operateAndRead,
                    "Runs the block once and returns ValueOut")
            .members(control::rows::blockQuery(kDispPropertyValid))
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

const EventInterfaceInfo& CFormulaCtrl::formulaEvents() {
    static const EventInterfaceInfo info =
        blockEventTable("_DFormulaEvents", "Event interface for Formula Control").build();
    return info;
}

const InterfaceInfo& CFormulaCtrl::interfaceInfo() const {
    return formulaInterface();
}
const EventInterfaceInfo& CFormulaCtrl::eventInfo() const {
    return formulaEvents();
}
std::span<const BlockPort> CFormulaCtrl::ports() const {
    return kPorts;
}
std::vector<std::string> CFormulaCtrl::propertyPages() const {
    return {"KORVEX.FormulaPropPage.1"};
}

// Expression is left out of the layout's inputs, which makes it a setting and not a data slot.
CFormulaCtrl::CFormulaCtrl()
    : GeneralBlockControl(formulaClass(),
                          blockLayout(kDispControlIn, {kDispA, kDispA + 1, kDispA + 2, kDispA + 3}),
                          formulaPicture()) {}

void CFormulaCtrl::setExpression(const std::string& text) {
    // A failed compile leaves expression_ untouched, so a refusal has nothing to restore. The
    // message is passed on as a view, which stays valid because error lives to the end of the
    // method.
    const std::optional<FormulaExpression::Error> error = expression_.compile(text);
    if (accept(!error, error ? error->message : std::string_view())) setModifiedFlag();
    // Also reached after a wired refusal, when the former expression is still in force. No run is
    // started from here.
    boundPropertyChanged(kDispExpression);
}

// The index must be below kFormulaInputs, as it goes straight into inputs_. A refused value leaves
// the stored one in place; outside wired mode refuseInput throws, so the last line is not reached.
void CFormulaCtrl::setInput(std::size_t i, const Variant& value) {
    if (std::optional<BlockValue> v = readBlockValue(value))
        inputs_[i] = std::move(*v);
    else
        refuseInput();
    inputStored(kDispA + static_cast<DispId>(i));
}

bool CFormulaCtrl::produce() {
    std::size_t length = 0;
    bool array = false;
    for (std::size_t i = 0; i < kFormulaInputs; ++i) {
        // Inputs the expression does not use are skipped, so with "A+B" an array left in D,
        // whatever its length, neither shapes the result nor fails the run.
        if (!expression_.uses(i) || !inputs_[i].array) continue;
        // The first array found sets the length and each later one must match it: lengths 3 and 3
        // pass, 3 and 4 fail the run.
        if (array && inputs_[i].size() != length) {
            failRun(kRuleLengths);
            return false;
        }
        array = true;
        length = inputs_[i].size();
    }
    result_.array = array;
    // With no array in use there is a single sample. An array of length 0 gives an empty array,
    // since the loop below does not run.
    result_.samples.resize(array ? length : 1);
    std::array<double, kFormulaInputs> x{};
    for (std::size_t k = 0; k < result_.samples.size(); ++k) {
        // A number goes with every element: "A+B" with A = [1, 2, 3] and B = 10 gives [11, 12,
        // 13]. Unused inputs are passed as 0 and not read, because an unused array may be shorter
        // than the result.
        for (std::size_t i = 0; i < kFormulaInputs; ++i)
            x[i] = expression_.uses(i) ? inputs_[i].at(k) : 0.0;
        result_.samples[k] = expression_.evaluate(x);
    }
    // Assigned only at the end, so a run that fails on lengths leaves the previous ValueOut
    // readable.
    output_ = result_.toVariant();
    return true;
}

void CFormulaCtrl::exchangeProperties(persist::PropertyExchange& px) {
    std::string text = expression_.text();
    px.exchangeString("Expression", text, "A");
    if (px.isSaving()) return;
    // The text is compiled into a separate object, and expression_ is replaced only after that
    // succeeded. Without a stored text the default "A" is what gets compiled.
    FormulaExpression loaded;
    if (const std::optional<FormulaExpression::Error> error = loaded.compile(text))
        throw persist::PersistError("stored expression: " + error->message);
    expression_ = std::move(loaded);
}

} // namespace korvex::blocks
