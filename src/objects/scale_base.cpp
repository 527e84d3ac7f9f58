#include "objects/scale_base.h"

#include "core/gfx/system_colors.h"
#include "core/persist/property_exchange.h"
#include "core/persist/property_stream.h"

namespace korvex::objects {

gfx::Color buttonFaceColor() {
    return gfx::sysColor(gfx::COLOR_BTNFACE);
}

ScaleBase::ScaleBase(ObjectOwner* owner) : OwnedObject(owner), normalColor_(buttonFaceColor()) {}

void ScaleBase::setLowAlarmColor(gfx::OleColor c) {
    lowAlarmColor_ = c;
    notifyOwner(kScaleChanged);
}

void ScaleBase::setHighAlarmColor(gfx::OleColor c) {
    highAlarmColor_ = c;
    notifyOwner(kScaleChanged);
}

gfx::OleColor ScaleBase::normalColor() const {
    return useSysColor_ ? buttonFaceColor() : normalColor_;
}

void ScaleBase::setNormalColor(gfx::OleColor c) {
    normalColor_ = c;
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
    const std::string optionsName = prefix + (positional ? "Log" : "AlarmOptions");
    const std::string sysColorName = prefix + (positional ? "Log" : "UseSysColor");
    if (version >= kAlarmOptionsStoreVersion)
        px.exchangeLong(optionsName, alarmOptions, kAlarmEachTransition);
    else if (!px.isSaving())
        alarmOptions = kAlarmEachTransition;
    if (version >= kCurrentStoreVersion)
        px.exchangeBool(sysColorName, useSysColor, true);
    else if (!px.isSaving())
        useSysColor = false;
}

void ScaleBase::checkStored(const ScaleRange& range, bool logarithmic, std::int32_t alarmOptions,
                            const std::string& prefix) {
    if (!range.drawable())
        throw persist::PersistError(prefix + "Mn/Mx/Lo/Hi: stored scale range is invalid");
    if (logarithmic && !(range.minValue > 0.0f))
        throw persist::PersistError(prefix + "Mn: a logarithmic scale needs a positive minimum");
    if (alarmOptions < kAlarmEachUpdate || alarmOptions > kAlarmFirstTransition)
        throw persist::PersistError(prefix + "Log: stored AlarmOptions must be 0, 1 or 2");
}

} // namespace korvex::objects
