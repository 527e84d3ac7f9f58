/*
 * Holds the behaviour both scales share: guarded range writes, zone colours, the alarm mode and
 * the common parts of storing and loading. A range write passes through changeRange, which tries
 * the rule on a copy, and then commitRange, the virtual step that stores and notifies. The storage
 * helpers are static and work on the caller's variables, so a derived scale can load into
 * temporaries and correct them before taking them over.
 */
#include "objects/scale_base.h"

#include "core/gfx/system_colors.h"
#include "core/persist/property_exchange.h"
#include "core/persist/property_stream.h"

#include <algorithm>
#include <cmath>

namespace korvex::objects {

gfx::Color buttonFaceColor() {
    return gfx::sysColor(gfx::COLOR_BTNFACE);
}

ScaleBase::ScaleBase(ObjectOwner* owner) : OwnedObject(owner), normalColor_(buttonFaceColor()) {}

void ScaleBase::changeRange(ObjectMessage (ScaleRange::*rule)(float), float v) {
    // The rule alters only this copy. It reaches range_ solely through commitRange, which an
    // override can use to hold back even an accepted range.
    ScaleRange candidate = range_;
    if (const ObjectMessage result = (candidate.*rule)(v); result != kMessageAccepted)
        return refuse(result);
    commitRange(candidate);
}

void ScaleBase::commitRange(const ScaleRange& accepted) {
    range_ = accepted;
    notifyOwner(kScaleChanged);
}

void ScaleBase::setLowAlarmColor(gfx::OleColor c) {
    lowAlarmColor_ = c;
    notifyOwner(kScaleChanged);
}

void ScaleBase::setHighAlarmColor(gfx::OleColor c) {
    highAlarmColor_ = c;
    notifyOwner(kScaleChanged);
}

gfx::OleColor ScaleBase::normalColor() const {
    // The system colour is read afresh on each call, so a change of it shows without a write.
    // normalColor_ may hold an older colour meanwhile.
    return useSysColor_ ? buttonFaceColor() : normalColor_;
}

void ScaleBase::setNormalColor(gfx::OleColor c) {
    normalColor_ = c;
    // The comparison is with the button-face colour at this moment. Writing exactly that RGB turns
    // following on, and any other colour turns it off.
    useSysColor_ = c == buttonFaceColor();
    notifyOwner(kScaleChanged);
}

void ScaleBase::setAlarmOptions(std::int32_t options) {
    if (options < kAlarmEachUpdate || options > kAlarmFirstTransition) {
        refuse(kMessageAlarmOption);
        return;
    }
    alarmOptions_ = options;
}

} // namespace korvex::objects

namespace korvex::objects {

// Exchanges the four numbers as they are, without applying the range rules; correctStored is the
// step that repairs loaded values.
void ScaleBase::exchangeRange(persist::PropertyExchange& px, const std::string& prefix,
                              ScaleRange& range) {
    const ScaleRange defaults;
    px.exchangeFloat(prefix + "Mn", range.minValue, defaults.minValue);
    px.exchangeFloat(prefix + "Mx", range.maxValue, defaults.maxValue);
    px.exchangeFloat(prefix + "Lo", range.lowAlarm, defaults.lowAlarm);
    px.exchangeFloat(prefix + "Hi", range.highAlarm, defaults.highAlarm);
}

void ScaleBase::exchangeAlarmTail(persist::PropertyExchange& px, const std::string& prefix,
                                  std::uint32_t version, std::int32_t& alarmOptions,
                                  bool& useSysColor) {
    // The stream reads these back by position under the one name; the bag needs two more.
    const bool positional = dynamic_cast<persist::PropertyStream*>(px.store()) != nullptr;
    // With a positional store both entries share one name, so the order of the two exchanges below
    // is part of the format: AlarmOptions first, then UseSysColor.
    const std::string optionsName = prefix + (positional ? "Log" : "AlarmOptions");
    const std::string sysColorName = prefix + (positional ? "Log" : "UseSysColor");
    if (version >= kAlarmOptionsStoreVersion)
        px.exchangeLong(optionsName, alarmOptions, kAlarmEachTransition);
    else if (!px.isSaving())
        alarmOptions = kAlarmEachTransition;
    // Data of version 0x00030000 passes the test above but fails this one, so a load reads
    // AlarmOptions and sets UseSysColor to false. When saving at such a version the entry is
    // skipped and the variable stays untouched.
    if (version >= kCurrentStoreVersion)
        px.exchangeBool(sysColorName, useSysColor, true);
    else if (!px.isSaving())
        useSysColor = false;
}

void ScaleBase::correctStored(ScaleRange& range, std::int32_t& alarmOptions) {
    const ScaleRange defaults;
    if (!std::isfinite(range.minValue)) range.minValue = defaults.minValue;
    if (!std::isfinite(range.maxValue)) range.maxValue = defaults.maxValue;
    // Replacing one end can itself break the order: a stored 5 to infinity first becomes 5 to 1,
    // then 0 to 1 here. The ends must be settled before the limits, because std::clamp requires
    // its lower bound not to exceed the upper one.
    if (!(range.minValue < range.maxValue)) {
        range.minValue = defaults.minValue;
        range.maxValue = defaults.maxValue;
    }
    // std::clamp keeps a NaN; a limit that is no number means no alarm at its end.
    range.lowAlarm = std::isnan(range.lowAlarm)
                         ? range.minValue
                         : std::clamp(range.lowAlarm, range.minValue, range.maxValue);
    // An infinite limit needs no case of its own, since the clamp moves it to an end; plus
    // infinity becomes maxValue.
    range.highAlarm = std::isnan(range.highAlarm)
                          ? range.maxValue
                          : std::clamp(range.highAlarm, range.minValue, range.maxValue);
    if (alarmOptions < kAlarmEachUpdate || alarmOptions > kAlarmFirstTransition)
        alarmOptions = kAlarmEachTransition;
}

} // namespace korvex::objects
