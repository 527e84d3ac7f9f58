/*
 * Holds the voltmeter's dispatch and event tables, its property setters, its zone tracking, its
 * stored state and its part in a block run. A number arrives through Value or ValueIn and ends in
 * setValue, which shows it at once outside wired mode and otherwise parks it in pendingValue_
 * until doBlockWork copies it to value_. zone_ caches where value_ lies against the two limits and
 * decides the face colour and message, so a new reading goes through updateZone and a new limit
 * through recomputeZone. Alarm events come from fireBlockOutputs during a run and from alarmClear;
 * a plain Value write fires none.
 */
#include "discrete/dvm.h"

#include "core/automation/convert.h"
#include "core/automation/member_table.h"
#include "core/control/event_rows.h"
#include "core/control/member_rows.h"
#include "discrete/array_mean.h"
#include "resources/discrete_strings.h"
#include "resources/string_table.h"

namespace korvex::discrete {

using namespace automation;

const control::ControlClass& CDVMCtrl::dvmClass() {
    static const control::ControlClass info{
        .name = "DVM",
        .defaultWidthTwips = 1965,
        .defaultHeightTwips = 930,
        .helpContext = 57,
        .aboutDialogId = 233,
        .userTypeNameId = 8,
        .stock = control::kStockAll,
    };
    return info;
}

namespace {

// ValueIn is the one input slot listed here. Value is deliberately absent, which is why setValue
// reports its write under an id that has no slot.
control::BlockLayout dvmLayout() {
    control::BlockLayout layout;
    layout.controlIn = CDVMCtrl::kDispControlIn;
    layout.inputs = {CDVMCtrl::kDispValueIn};
    layout.runBlockEvent = CDVMCtrl::kRunBlock;
    layout.controlOutEvent = CDVMCtrl::kControlOut;
    layout.validateGroupEvent = CDVMCtrl::kValidateGroup;
    layout.invalidateGroupEvent = CDVMCtrl::kInvalidateGroup;
    layout.errorOutEvent = CDVMCtrl::kErrorOut;
    return layout;
}

// First stored version that carries AlarmOptions; a stream marked 0x0002FFFF is still read without
// it.
constexpr std::uint32_t kAlarmOptionsVersion = 0x00030000;

} // namespace

const InterfaceInfo& CDVMCtrl::dvmInterface() {
    using D = CDVMCtrl;
    // The ids must equal the kDisp constants in the class, because the setters pass those
    // constants to boundPropertyChanged. Rows marked bindable are the ones whose setters send that
    // notification, so a change on one side needs the same change on the other. AlarmClear acts on
    // the write itself and ignores the value written.
    static const InterfaceInfo info =
        MemberTable<D>("_DDVM", "Dispatch interface for DVM Control")
            .property(1, "Resolution", types::kShort, &D::resolution, &D::setResolution).bindable()
            .property(2, "Value", types::kFloat, &D::value, &D::setValue)
            .property(3, "Unit", types::kBstr, &D::unit, &D::setUnit).bindable()
            .property(4, "LowAlarmValue", types::kFloat, &D::lowAlarmValue, &D::setLowAlarmValue)
            .bindable()
            .property(5, "HighAlarmValue", types::kFloat, &D::highAlarmValue,
                      &D::setHighAlarmValue).bindable()
            .property(6, "LowAlarmColor", types::kOleColor, &D::lowAlarmColor,
                      &D::setLowAlarmColor).bindable()
            .property(7, "HighAlarmColor", types::kOleColor, &D::highAlarmColor,
                      &D::setHighAlarmColor).bindable()
            .property(8, "LowAlarmMessage", types::kBstr, &D::lowAlarmMessage,
                      &D::setLowAlarmMessage).bindable()
            .property(9, "HighAlarmMessage", types::kBstr, &D::highAlarmMessage,
                      &D::setHighAlarmMessage).bindable()
            .member(control::rows::controlIn(10))
            .member(control::rows::invalidProperty(11))
            .member(control::rows::cancelBlock(12))
            .member(control::rows::statusCode(13))
            .member(control::rows::uiActive(14))
            .member(control::rows::showControl(15))
            .putter(16, "ValueIn", types::kVariant, &D::setValueIn)
            .member(control::rows::showHelp(17))
            .member(control::rows::quickHelp(18))
            .member(control::rows::showPropertyPages(19))
            .member(control::rows::propertyValid(20))
            .property(21, "AlarmOptions", types::kLong, &D::alarmOptions, &D::setAlarmOptions)
            .putter(22, "AlarmClear", types::kVariant,
                    [](D& c, const Variant&) { c.alarmClear(); })
            .property(23, "LowAlarmState", types::kBool, &D::lowAlarmState, &D::setLowAlarmState)
            .property(24, "HighAlarmState", types::kBool, &D::highAlarmState,
                      &D::setHighAlarmState)
            .member(control::rows::orvaneInfo(25))
            .members(control::stock::members(control::kStockAll))
            .build();
    return info;
}

const EventInterfaceInfo& CDVMCtrl::dvmEvents() {
    static const EventInterfaceInfo info =
        EventTable("_DDVMEvents", "Event interface for DVM Control")
            .stock()
            .event(kDataReady, "DataReady", {{"nGroup", types::kLong}})
            .event(kLowAlarmExceeded, "LowAlarmExceeded", {{"nGroup", types::kLong}})
            .event(kHighAlarmExceeded, "HighAlarmExceeded", {{"nGroup", types::kLong}})
            .event(kControlOut, "ControlOut")
            .event(kRunBlock, "RunBlock")
            .event(control::events::invalidateGroup(kInvalidateGroup))
            .event(control::events::errorOut(kErrorOut))
            .event(control::events::validateGroup(kValidateGroup))
            .build();
    return info;
}

const InterfaceInfo& CDVMCtrl::interfaceInfo() const { return dvmInterface(); }
const EventInterfaceInfo& CDVMCtrl::eventInfo() const { return dvmEvents(); }

CDVMCtrl::CDVMCtrl() : BlockControl(dvmClass(), dvmLayout()) {
    // A new meter starts from its reset values: black face, green digits, raised border.
    resetState();
    // The reset goes through property setters, which raise the modified flag, so it has to be
    // cleared last or a new meter would count as edited.
    setModifiedFlag(false);
}

// --- members ---

void CDVMCtrl::setResolution(std::int16_t resolution) {
    if (resolution == resolution_) return;
    // A refused value such as 2 or 7 leaves the field, the face and the modified flag as they
    // were.
    if (!accept(resolution >= 3 && resolution <= 6, resources::kMsgResolution)) return;
    resolution_ = resolution;
    invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispResolution);
}

void CDVMCtrl::setValue(float value) {
    if (!wiredMode()) {
        // Outside wired mode there is no run to wait for: the reading changes here and the alarm
        // model is not consulted.
        if (value == value_) return;
        value_ = value;
        updateZone();
        return;
    }
    // Compared with the reading the next run will show, so that a write of the shown value
    // after another pending one is not lost.
    if (value == pendingValue_) return;
    // With 5 shown and 7 pending, a write of 5 differs from 7 and replaces it. A test against
    // value_ would drop the write, and the next run would show 7.
    pendingValue_ = value;
    inputWritten(kDispValue); // Value is no input slot: only the input-changed flag is set
}

// The whole control is repainted because a unit that becomes empty or non-empty changes the height
// left for the digits.
void CDVMCtrl::setUnit(const std::string& unit) {
    unit_ = unit;
    invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispUnit);
}

void CDVMCtrl::setLowAlarmValue(float value) {
    if (value == lowAlarmValue_) return;
    // Equal limits are allowed, crossed ones are not. To move the pair from -10..10 up to 20..30
    // the high limit must be written first, since a low limit of 20 is refused while the high one
    // is still 10.
    if (!accept(!(value > highAlarmValue_), resources::kMsgDvmAlarms)) return;
    lowAlarmValue_ = value;
    recomputeZone();
    setModifiedFlag();
    boundPropertyChanged(kDispLowAlarmValue);
}

void CDVMCtrl::setHighAlarmValue(float value) {
    if (value == highAlarmValue_) return;
    // The mirror case: to move from -10..10 down to -30..-20 the low limit must be written first.
    if (!accept(!(value < lowAlarmValue_), resources::kMsgDvmAlarms)) return;
    highAlarmValue_ = value;
    recomputeZone();
    setModifiedFlag();
    boundPropertyChanged(kDispHighAlarmValue);
}

void CDVMCtrl::setLowAlarmColor(OleColor color) {
    if (color == lowAlarmColor_) return;
    lowAlarmColor_ = color;
    // This colour is on screen only while the reading is in the low zone, so in the other zones a
    // repaint would change nothing.
    if (zone_ == kZoneLow) invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispLowAlarmColor);
}

void CDVMCtrl::setHighAlarmColor(OleColor color) {
    if (color == highAlarmColor_) return;
    highAlarmColor_ = color;
    if (zone_ == kZoneHigh) invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispHighAlarmColor);
}

// Repaints in every zone, not just the low one: the first non-empty message makes drawContent
// reserve a line, which shrinks the digit area.
void CDVMCtrl::setLowAlarmMessage(const std::string& text) {
    lowAlarmMessage_ = text;
    invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispLowAlarmMessage);
}

void CDVMCtrl::setHighAlarmMessage(const std::string& text) {
    highAlarmMessage_ = text;
    invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispHighAlarmMessage);
}

void CDVMCtrl::setValueIn(const Variant& value) {
    const Variant& v = value.deref();
    if (v.isArray()) {
        if (std::optional<float> mean = meanOfFirstDimension(v.array())) setValue(*mean);
    } else if (std::optional<float> number = toFloat(v)) {
        setValue(*number);
    } else {
        return; // not a number: the write is ignored
    }
    // Needed besides the call inside setValue, which reports Value rather than a slot and returns
    // early for an equal number. Here a second write of 5 still counts as fresh input.
    inputWritten(kDispValueIn);
}

void CDVMCtrl::setAlarmOptions(std::int32_t options) {
    if (!accept(options >= 0 && options <= 2, resources::kMsgAlarmOption)) return;
    // Takes effect at the next evaluation or clear, because the option is handed to the alarm
    // model on each call.
    alarmOptions_ = options;
}

// Clearing can itself produce events; they are fired straight away, outside a block run.
void CDVMCtrl::alarmClear() { fireAlarmEvents(alarm_.clear(alarmOptions_)); }

std::string CDVMCtrl::resolutionDisplayString() const {
    // Resolution 3 gives the first string and 6 the fourth, so this relies on the 3..6 range kept
    // by setResolution and afterLoad.
    return std::string(resources::loadString(resources::kStrResolutionFirst - 3 +
                                             static_cast<unsigned>(resolution_)));
}

std::vector<std::string> CDVMCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral", "KORVEX.DVMPropPage.1", "Korvex.CDVMAlarmPPg"};
}

// --- zones ---

CDVMCtrl::Zone CDVMCtrl::zoneOf(float value) const {
    // The limits themselves belong to the normal zone: with -10 and 10, a reading of 10 is normal
    // and 10.5 is high. A NaN fails both comparisons and is normal too.
    if (value < lowAlarmValue_) return kZoneLow;
    if (value > highAlarmValue_) return kZoneHigh;
    return kZoneNormal;
}

void CDVMCtrl::updateZone() {
    const Zone zone = zoneOf(value_);
    // Redrawing only the digits is enough while colour and message stay the same. It needs a
    // window and the rectangle recorded by a full paint; before that, the control is invalidated
    // instead.
    if (zone == zone_ && window() != nullptr && !displayRect_.empty()) {
        redrawDigits();
        return;
    }
    zone_ = zone;
    invalidateControl();
}

void CDVMCtrl::recomputeZone() {
    const Zone zone = zoneOf(value_);
    // The reading has not changed here, so with the same zone the face is already right.
    if (zone == zone_) return;
    zone_ = zone;
    invalidateControl();
}

// --- persistence ---

void CDVMCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // The back colour is the default for both alarm colours, so a meter stored without them keeps
    // its normal face colour in an alarm.
    const OleColor back = backColor();
    px.exchangeColor("LowAlarmColor", lowAlarmColor_, back);
    px.exchangeColor("HighAlarmColor", highAlarmColor_, back);
    px.exchangeShort("Resolution", resolution_, 3);
    px.exchangeString("Unit", unit_, "V DC");
    // The stored names end in String while the dispatch members end in Message; renaming them
    // would lose the text in existing streams.
    px.exchangeString("LowAlarmString", lowAlarmMessage_, std::string());
    px.exchangeString("HighAlarmString", highAlarmMessage_, std::string());
    px.exchangeFloat("LowAlarmValue", lowAlarmValue_, 0.0f);
    px.exchangeFloat("HighAlarmValue", highAlarmValue_, 0.0f);
    // Saving writes the option regardless of version. Loading an older stream sets the default
    // explicitly, so no earlier value of the field survives.
    if (!px.isLoading() || loadedVersion() >= kAlarmOptionsVersion)
        px.exchangeLong("AlarmOptions", alarmOptions_, objects::kAlarmEachTransition);
    else
        alarmOptions_ = objects::kAlarmEachTransition;
}

void CDVMCtrl::afterLoad() {
    // Loading fills the fields directly and bypasses the setters' checks, so their rules are
    // restored here: a stored 9 becomes 6 and a stored 0 becomes 3.
    resolution_ = std::clamp<std::int16_t>(resolution_, 3, 6);
    if (borderStyle() < 0 || borderStyle() >= 5) correctBorderStyle(1);
    // A stored option outside 0..2 would fire no alarm at all: the default takes its place.
    if (alarmOptions_ < 0 || alarmOptions_ > 2) alarmOptions_ = objects::kAlarmEachTransition;
    // Crossed limits collapse onto the high one: 20 and 10 become 10 and 10.
    if (lowAlarmValue_ > highAlarmValue_) lowAlarmValue_ = highAlarmValue_;
    zone_ = kZoneNormal;
    // The reading is not stored. It starts on the low limit, which counts as normal, so it matches
    // the zone set above; this depends on the limits having been put in order first.
    value_ = lowAlarmValue_;
}

void CDVMCtrl::onReset() {
    setBorderStyle(3);
    setBackColor(0);
    setForeColor(0x00FF00);
    setHighAlarmValue(10.0f);
    setLowAlarmValue(-10.0f);
    // Both alarm colours equal the black back colour set above, so after a reset the face stays
    // black in an alarm until other colours are chosen.
    setHighAlarmColor(0);
    setLowAlarmColor(0);
}

// --- block run ---

void CDVMCtrl::doBlockWork() {
    // fireBlockOutputs evaluates value_, so the pending reading has to be copied before the
    // outputs are fired.
    value_ = pendingValue_;
    updateZone();
}

void CDVMCtrl::fireAlarmEvents(const std::vector<objects::AlarmEvent>& events) {
    for (objects::AlarmEvent e : events)
        fire(e == objects::AlarmEvent::LowAlarmExceeded ? kLowAlarmExceeded : kHighAlarmExceeded,
             std::int32_t{0});
}

// DataReady goes out first, then the alarm events, then the group validations. With the
// each-update option the method ends after the events and validates no group.
void CDVMCtrl::fireBlockOutputs() {
    fire(kDataReady, std::int32_t{0});
    const objects::AlarmOutcome outcome =
        alarm_.evaluate(value_, {lowAlarmValue_, highAlarmValue_, alarmOptions_});
    fireAlarmEvents(outcome.events);
    if (alarmOptions_ == objects::kAlarmEachUpdate) return;
    for (int group : outcome.groupsToValidate()) fireValidateGroup(group);
}

} // namespace korvex::discrete
