/*
 * Implements the toggle switch's interface tables, properties, state changes, storage and block
 * hooks. Two states are kept: shownState_ is what the picture follows, and reportedState_ is what
 * Value returns. A flip normally sets both, but during a block run it sets only the shown one, and
 * the end or cancelling of the run copies it across. Loading and resetting also bring the two
 * together. The two labels report their changes through onCmdMsg, which redraws the switch.
 */
#include "discrete/toggle_switch.h"

#include "core/automation/member_table.h"
#include "core/control/event_rows.h"
#include "core/control/member_rows.h"
#include "resources/discrete_strings.h"
#include "resources/string_table.h"

namespace korvex::discrete {

using namespace automation;
using control::rawBoolArgument;

const control::ControlClass& CToggleSwCtrl::toggleSwitchClass() {
    static const control::ControlClass info{
        .name = "ToggleSwitch",
        .defaultWidthTwips = 540,
        .defaultHeightTwips = 945,
        .helpContext = 51,
        .aboutDialogId = 207,
        .userTypeNameId = 3,
        .stock = control::kStockAll,
    };
    return info;
}

namespace {

// The two inputs are the ids that flip and setEnabledState pass to inputWritten, so an input added
// here needs a matching call in its setter.
control::BlockLayout toggleSwitchLayout() {
    control::BlockLayout layout;
    layout.controlIn = CToggleSwCtrl::kDispControlIn;
    layout.inputs = {CToggleSwCtrl::kDispValue, CToggleSwCtrl::kDispEnabledState};
    layout.runBlockEvent = CToggleSwCtrl::kRunBlock;
    layout.controlOutEvent = CToggleSwCtrl::kControlOut;
    layout.validateGroupEvent = CToggleSwCtrl::kValidateGroup;
    layout.invalidateGroupEvent = CToggleSwCtrl::kInvalidateGroup;
    layout.errorOutEvent = CToggleSwCtrl::kErrorOut;
    return layout;
}

// VARIANT_BOOL members whose raw value matters (1 is accepted, -1 refused by Style).
constexpr TypeDesc kRawBool = types::named(types::kVariant, "VARIANT_BOOL");

} // namespace

const InterfaceInfo& CToggleSwCtrl::toggleSwitchInterface() {
    using T = CToggleSwCtrl;
    // The row numbers must match the kDisp constants used for notifications and block inputs.
    // Style and Value take the raw argument so that their setters can tell 1 from -1. Value is not
    // bindable, and flip accordingly sends no bound-property notice, only its event.
    static const InterfaceInfo info =
        MemberTable<T>("_DToggleSwitch", "Dispatch interface for ToggleSwitch Control")
            .property(1, "ColorOn", types::kOleColor, &T::colorOn, &T::setColorOn,
                      "Color when on").bindable()
            .property(2, "ColorOff", types::kOleColor, &T::colorOff, &T::setColorOff,
                      "Color when off").bindable()
            .getter(3, "OnLabel", types::kDispatch, &T::onLabelObject, "Object of type CLabel")
            .property(4, "Style", kRawBool, &T::style,
                      [](T& c, const Variant& v) { c.setStyle(rawBoolArgument(v)); },
                      "Vertical=0), Horizontal=1").bindable()
            .getter(5, "OffLabel", types::kDispatch, &T::offLabelObject, "Object of type CLabel")
            .property(6, "Value", kRawBool, &T::value,
                      [](T& c, const Variant& v) { c.setValue(rawBoolArgument(v)); },
                      "Off=0, On=1")
            .member(control::rows::controlIn(7))
            .member(control::rows::invalidProperty(8))
            .member(control::rows::cancelBlock(9))
            .member(control::rows::statusCode(10))
            .member(control::rows::uiActive(11))
            .member(control::rows::showControl(12))
            .putter(13, "EnabledState", types::kBool, &T::setEnabledState).hidden()
            .member(control::rows::showHelp(14))
            .member(control::rows::quickHelp(15))
            .member(control::rows::showPropertyPages(16))
            .member(control::rows::propertyValid(17))
            .member(control::rows::orvaneInfo(18))
            .members(control::stock::members(control::kStockAll))
            .build();
    return info;
}

const EventInterfaceInfo& CToggleSwCtrl::toggleSwitchEvents() {
    static const EventInterfaceInfo info =
        EventTable("_DToggleSwitchEvents", "Event interface for ToggleSwitch Control")
            .stock()
            .event(kToggleStateChanged, "ToggleStateChanged", {{"bNewState", types::kBool}},
                   "Event fired when the toggle switch is moved from one position to the other")
            .event(kDataReady, "DataReady", {{"nGroup", types::kLong}})
            .event(kControlOut, "ControlOut")
            .event(kRunBlock, "RunBlock")
            .event(control::events::invalidateGroup(kInvalidateGroup))
            .event(control::events::errorOut(kErrorOut))
            .event(control::events::validateGroup(kValidateGroup))
            .build();
    return info;
}

const InterfaceInfo& CToggleSwCtrl::interfaceInfo() const { return toggleSwitchInterface(); }
const EventInterfaceInfo& CToggleSwCtrl::eventInfo() const { return toggleSwitchEvents(); }

// Each label gets this control as its owner, which the destructor has to undo because a label can
// outlive the control.
CToggleSwCtrl::CToggleSwCtrl()
    : BlockControl(toggleSwitchClass(), toggleSwitchLayout()),
      onLabel_(makeRef<objects::CLabel>(this)), offLabel_(makeRef<objects::CLabel>(this)) {}

CToggleSwCtrl::~CToggleSwCtrl() {
    // A script may still hold a label: it must not call back into a control that is gone.
    onLabel_->setOwner(nullptr);
    offLabel_->setOwner(nullptr);
}

Ref<Dispatch> CToggleSwCtrl::onLabelObject() const { return Ref<Dispatch>(onLabel_); }
Ref<Dispatch> CToggleSwCtrl::offLabelObject() const { return Ref<Dispatch>(offLabel_); }

void CToggleSwCtrl::setColorOn(OleColor color) {
    colorOn_ = color;
    // A repaint is needed only if the changed colour is the one on display, so the test uses the
    // shown state and not the reported one.
    if (shownState_ != 0) invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispColorOn);
}

void CToggleSwCtrl::setColorOff(OleColor color) {
    colorOff_ = color;
    if (shownState_ == 0) invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispColorOff);
}

void CToggleSwCtrl::setStyle(std::int16_t style) {
    // Only 0 and 1 pass. A Basic-style True arrives as -1 and is refused, with the old style kept.
    if (!accept(style == 0 || style == 1, resources::kMsgToggleStyle)) return;
    style_ = style;
    invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispStyle);
}

// Only the lowest bit counts, so -1 and 1 both mean on, while 2 means off.
void CToggleSwCtrl::setValue(std::int16_t value) { flip(value & 1); }

// The write is passed to the block whether or not the switch is in wired mode, unlike the one in
// flip.
void CToggleSwCtrl::setEnabledState(bool enabled) {
    setEnabled(enabled);
    inputWritten(kDispEnabledState);
}

// A disabled switch, or a state equal to the reported one, returns without redraw or event. Both
// states are settled before the event fires, so outside a run a handler that reads Value already
// gets the new state.
void CToggleSwCtrl::flip(std::int32_t state) {
    state &= 1;
    if (!enabled() || state == reportedState_) return;
    shownState_ = state;
    // During a run Value keeps its old reading, so code reacting to that run does not see it
    // change midway. runBlock or cancelRun catches up later.
    if (!block().running()) reportedState_ = state;
    redrawSwitch();
    fire(kToggleStateChanged, shownState_ != 0);
    if (wiredMode()) inputWritten(kDispValue);
}

std::string CToggleSwCtrl::styleDisplayString() const {
    // The two strings must be consecutive: Style 1 loads string 76 + 1 = 77.
    return std::string(
        resources::loadString(resources::kStrToggleVertical + static_cast<unsigned>(style_)));
}

std::vector<std::string> CToggleSwCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral", "KORVEX.LedPropPage.1"};
}

bool CToggleSwCtrl::onCmdMsg(unsigned commandId, int code, Dispatch* source) {
    if (commandId == objects::kLabelChanged) {
        redrawSwitch();
        setModifiedFlag();
    }
    // The call stands first so that a label change is also passed on; with the operands swapped,
    // short-circuiting would skip it. A label change then counts as handled whatever the call
    // returns.
    return onObjectCommand(commandId, code, source) || commandId == objects::kLabelChanged;
}

// --- persistence ---

void CToggleSwCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // Colours are stored as 0x00BBGGRR, so a store without them loads red for on and green for
    // off, not the greys of the member initializers.
    px.exchangeColor("ColorOn", colorOn_, 0x000000FF);
    px.exchangeColor("ColorOff", colorOff_, 0x0000FF00);
    px.exchangeBool("Style", style_, false);
    // The state is stored from version 3 on; older stores load off.
    if (!px.isLoading() || loadedVersion() >= 0x00030000)
        px.exchangeBool("Value", shownState_, false);
    else
        shownState_ = 0;
    onLabel_->exchange(px, "OnLabel");
    offLabel_->exchange(px, "OffLabel");
}

void CToggleSwCtrl::afterLoad() {
    // The mask brings a stored -1 to 1, keeping the style within the two display strings.
    style_ &= 1;
    // Out-of-range stored border styles (5 or more, and negative ones) become simple.
    if (borderStyle() < 0 || borderStyle() >= 5) correctBorderStyle(1);
    // The loaded state is copied directly instead of going through flip, so loading fires no
    // ToggleStateChanged.
    reportedState_ = shownState_;
}

// A reset restores the border and colours but leaves the switch position, style and labels alone.
// Going through the setters also marks the control modified and notifies bound listeners of the
// colours.
void CToggleSwCtrl::onReset() {
    setBorderStyle(0);
    setColorOff(kResetColorOff);
    setColorOn(kResetColorOn);
    reportedState_ = shownState_;
    invalidateControl();
}

// --- block run ---

void CToggleSwCtrl::runBlock() {
    // The base run comes first, so handlers called within it read the Value from before any flip
    // made during the run.
    BlockControl::runBlock();
    reportedState_ = shownState_;
}

// A flip made during the cancelled run is kept and becomes the reported state.
void CToggleSwCtrl::cancelRun() { reportedState_ = shownState_; }

// The argument is spelled as a 32-bit integer to match the long nGroup parameter declared for
// DataReady.
void CToggleSwCtrl::fireBlockOutputs() { fire(kDataReady, std::int32_t{0}); }

} // namespace korvex::discrete
