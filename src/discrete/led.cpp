/*
 * Implements a two-state lamp control: its dispatch and event tables, setters, persistence and
 * block run. A Value write is reduced to one bit and either shown at once or, in wired mode, held
 * in pendingValue_ until doBlockWork makes it current and fireBlockOutputs reports it. The setter
 * also records in unchanged_ whether the bit differs from the shown one, and updateLamp uses that
 * to skip needless redraws. Label changes come back to the control as a command in onCmdMsg.
 */
#include "discrete/led.h"

#include "core/automation/member_table.h"
#include "core/control/event_rows.h"
#include "core/control/member_rows.h"
#include "resources/string_table.h"

namespace korvex::discrete {

using namespace automation;
using control::rawBoolArgument;

const control::ControlClass& CLedCtrl::ledClass() {
    static const control::ControlClass info{
        .name = "Led",
        .defaultWidthTwips = 480,
        .defaultHeightTwips = 480,
        .helpContext = 50,
        .aboutDialogId = 1,
        .userTypeNameId = resources::kStrLedUserType,
        .stock = control::kStockAll,
    };
    return info;
}

namespace {

// Value is itself the input slot here, so a write to it in wired mode feeds the block directly.
control::BlockLayout ledLayout() {
    control::BlockLayout layout;
    layout.controlIn = CLedCtrl::kDispControlIn;
    layout.inputs = {CLedCtrl::kDispValue};
    layout.runBlockEvent = CLedCtrl::kRunBlock;
    layout.controlOutEvent = CLedCtrl::kControlOut;
    layout.validateGroupEvent = CLedCtrl::kValidateGroup;
    layout.invalidateGroupEvent = CLedCtrl::kInvalidateGroup;
    layout.errorOutEvent = CLedCtrl::kErrorOut;
    return layout;
}

// VARIANT_BOOL members whose raw value matters (1 is accepted, -1 refused; 2 is off).
constexpr TypeDesc kRawBool = types::named(types::kVariant, "VARIANT_BOOL");

} // namespace

const InterfaceInfo& CLedCtrl::ledInterface() {
    using L = CLedCtrl;
    // Style and Value receive the raw number instead of a converted bool, because their setters
    // treat -1, the usual VARIANT_TRUE, differently: setStyle refuses it, while setValue takes its
    // lowest bit and turns the lamp on.
    static const InterfaceInfo info =
        MemberTable<L>("_DLed", "Dispatch interface for Korvex Led Control")
            .property(1, "ColorOn", types::kOleColor, &L::colorOn, &L::setColorOn,
                      "Led color when on")
            .bindable()
            .property(2, "ColorOff", types::kOleColor, &L::colorOff, &L::setColorOff,
                      "Led color when off")
            .bindable()
            .getter(3, "OnLabel", types::kDispatch, &L::onLabelObject,
                    "Object of type CLabel. Label displayed when ON")
            .property(
                4, "Style", kRawBool, &L::style,
                [](L& c, const Variant& v) { c.setStyle(rawBoolArgument(v)); },
                "Round=0, Rectangular=1")
            .bindable()
            .getter(5, "OffLabel", types::kDispatch, &L::offLabelObject,
                    "Object of type CLabel. Label displayed when OFF")
            .property(
                6, "Value", kRawBool, &L::value,
                [](L& c, const Variant& v) { c.setValue(rawBoolArgument(v)); }, "Off=0, On=1")
            .member(control::rows::controlIn(7))
            .member(control::rows::invalidProperty(8))
            .member(control::rows::cancelBlock(9))
            .member(control::rows::statusCode(10))
            .member(control::rows::uiActive(11))
            .member(control::rows::showHelp(12))
            .member(control::rows::quickHelp(13))
            .member(control::rows::showPropertyPages(14))
            .member(control::rows::propertyValid(15))
            .member(control::rows::orvaneInfo(16))
            .members(control::stock::members(control::kStockAll, "Caption color"))
            .build();
    return info;
}

const EventInterfaceInfo& CLedCtrl::ledEvents() {
    static const EventInterfaceInfo info =
        EventTable("_DLedEvents", "Event interface for Korvex Led Control")
            .stock()
            .event(kDataTrue, "DataTrue", {{"nGroup", types::kLong}})
            .event(kDataFalse, "DataFalse", {{"nGroup", types::kLong}})
            .event(kControlOut, "ControlOut")
            .event(kRunBlock, "RunBlock")
            .event(control::events::invalidateGroup(kInvalidateGroup))
            .event(control::events::errorOut(kErrorOut))
            .event(control::events::validateGroup(kValidateGroup))
            .build();
    return info;
}

const InterfaceInfo& CLedCtrl::interfaceInfo() const {
    return ledInterface();
}
const EventInterfaceInfo& CLedCtrl::eventInfo() const {
    return ledEvents();
}

// Both labels get this control as owner and live as long as it does, or longer if a script holds a
// reference; hence the detaching in the destructor.
CLedCtrl::CLedCtrl()
    : BlockControl(ledClass(), ledLayout()), onLabel_(makeRef<objects::CLabel>(this)),
      offLabel_(makeRef<objects::CLabel>(this)) {}

CLedCtrl::~CLedCtrl() {
    // A script may still hold a label: it must not call back into a control that is gone.
    onLabel_->setOwner(nullptr);
    offLabel_->setOwner(nullptr);
}

// Hands out a reference to the live label, not a copy, so a script edits what the control draws.
Ref<Dispatch> CLedCtrl::onLabelObject() const {
    return Ref<Dispatch>(onLabel_);
}
Ref<Dispatch> CLedCtrl::offLabelObject() const {
    return Ref<Dispatch>(offLabel_);
}

void CLedCtrl::setColorOn(OleColor color) {
    if (color == colorOn_) return;
    colorOn_ = color;
    // Only the lamp depends on this colour, so it is redrawn in place; setStyle changes the shape
    // and invalidates the whole control.
    redrawLamp();
    setModifiedFlag();
    boundPropertyChanged(kDispColorOn);
}

void CLedCtrl::setColorOff(OleColor color) {
    if (color == colorOff_) return;
    colorOff_ = color;
    redrawLamp();
    setModifiedFlag();
    boundPropertyChanged(kDispColorOff);
}

void CLedCtrl::setStyle(std::int16_t style) {
    if (style == style_) return;
    if (!accept(style == 0 || style == 1, resources::kMsgLedStyle)) return;
    style_ = style;
    invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispStyle);
}

void CLedCtrl::setValue(std::int16_t value) {
    // The lowest bit decides: 3 and -1 give 1, 2 gives 0.
    const std::int32_t state = value & 1;
    // Compared with the shown state, not the pending one. With the lamp off, writing 1 and then 0
    // before a run leaves the flag true, and the run rightly skips the redraw.
    unchanged_ = state == value_;
    if (!wiredMode()) {
        value_ = state;
        updateLamp();
        return;
    }
    pendingValue_ = state;
    // Called for an unchanged state too, since a repeated value is still input for the block.
    inputWritten(kDispValue);
}

void CLedCtrl::setBorderStyle(std::int32_t style) {
    // An equal style stops here and never reaches the base setter.
    if (style == borderStyle()) return;
    BlockControl::setBorderStyle(style);
}

std::string CLedCtrl::styleDisplayString() const {
    // Picks the string by offset, so the rectangular text must directly follow the round one to
    // agree with predefinedValues.
    return std::string(resources::loadString(resources::kStrLedRound + (style_ != 0 ? 1u : 0u)));
}

std::vector<control::ControlBase::PredefinedValue> CLedCtrl::predefinedValues(DispId dispid) const {
    if (dispid != kDispStyle) return BlockControl::predefinedValues(dispid);
    return {{std::string(resources::loadString(resources::kStrLedRound)), 0},
            {std::string(resources::loadString(resources::kStrLedRectangle)), 1}};
}

std::string CLedCtrl::displayString(DispId dispid) const {
    return dispid == kDispStyle ? styleDisplayString() : BlockControl::displayString(dispid);
}

std::vector<std::string> CLedCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral", "KORVEX.LedPropPage.1"};
}

bool CLedCtrl::onCmdMsg(unsigned commandId, int code, Dispatch* source) {
    // An edited label may be the one on show and is part of the stored state, hence both the
    // redraw and the modified flag.
    if (commandId == objects::kLabelChanged) {
        redrawLamp();
        setModifiedFlag();
    }
    // onObjectCommand stands first so that it also runs for a label change; the second test then
    // reports the command as handled whatever it returned.
    return onObjectCommand(commandId, code, source) || commandId == objects::kLabelChanged;
}

void CLedCtrl::updateLamp() {
    // The flag describes the last Value write and stays set until the next one.
    if (unchanged_) return;
    redrawLamp();
}

// --- persistence ---

void CLedCtrl::exchangeProperties(persist::PropertyExchange& px) {
    px.exchangeColor("ColorOn", colorOn_, 0x000000FF);
    px.exchangeColor("ColorOff", colorOff_, 0x00000080);
    px.exchangeBool("Style", style_, false);
    // Each label is stored under its own name, which keeps the two sets of data apart.
    onLabel_->exchange(px, "OnLabel");
    offLabel_->exchange(px, "OffLabel");
}

void CLedCtrl::afterLoad() {
    // Reduces whatever was loaded to 0 or 1; a true held as -1 becomes 1, the only non-zero style
    // setStyle accepts.
    style_ &= 1;
    // Out-of-range stored border styles (5 or more, and negative ones) become simple.
    if (borderStyle() < 0 || borderStyle() >= 5) correctBorderStyle(1);
    // The state is not stored, so a loaded lamp starts off. The pending state is cleared as well,
    // or a run before the first write could light it.
    value_ = 0;
    pendingValue_ = 0;
}

// Touches only the border; colours, style and labels are left alone here.
void CLedCtrl::onReset() {
    setBorderStyle(0);
}

// --- block run ---

void CLedCtrl::doBlockWork() {
    // fireBlockOutputs reads value_, so the pending state must become current before the outputs
    // are fired.
    value_ = pendingValue_;
    updateLamp();
}

// Reports the state in each run, even when it did not change. Exactly one branch is taken: on
// fires DataTrue and validates group 4, off fires DataFalse and validates group 5.
void CLedCtrl::fireBlockOutputs() {
    if (value_ != 0) {
        fire(kDataTrue, std::int32_t{0});
        fireValidateGroup(4);
    } else {
        fire(kDataFalse, std::int32_t{0});
        fireValidateGroup(5);
    }
}

} // namespace korvex::discrete
