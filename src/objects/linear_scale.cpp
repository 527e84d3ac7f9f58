/*
 * Applies the rules for changing a straight scale, converts between values and positions along it,
 * and loads and saves it. A change to the range, Inverted or Log is worked out on a
 * LinearScaleState, a copy that can be refused without touching the scale. commit then asks the
 * owner, stores the state and sends the notification. Persistence and replaceState write the
 * members directly, with neither review nor notification.
 */
#include "objects/linear_scale.h"

#include "core/automation/member_table.h"
#include "core/persist/property_exchange.h"
#include "objects/decade.h"
#include "objects/member_binding.h"

#include <cmath>
#include <optional>

namespace korvex::objects {

using namespace automation;

namespace {

// The message for an end that cannot be snapped to a decade.
ObjectMessage snapFailure(float v) {
    // A finite value at or below zero, such as 0 or -5, has no logarithm and gets the log message.
    // NaN, infinity and a positive value whose decade overflows a float get the limits message:
    // 3e38 snapped up would need 1e39.
    return std::isfinite(v) && !(v > 0.0f) ? kMessageLogRange : kMessageScaleLimits;
}

} // namespace

const InterfaceInfo& CLinearScale::linearScaleInterface() {
    using S = CLinearScale;
    // UseSysColor can be read by scripts, but its setter always throws. The MinValue and MaxValue
    // entries name this class's own setters, which know about decades.
    static const InterfaceInfo info =
        MemberTable<S>("ILinearScale", "Linear scale used in CBarMeter, CSlider and the chart axes")
            .property(1, "MinValue", types::kFloat, &S::minValue, &S::setMinValue, "Scale minimum")
            .property(2, "MaxValue", types::kFloat, &S::maxValue, &S::setMaxValue, "Scale maximum")
            .property(3, "Inverted", types::kBool, &S::inverted, &S::setInverted,
                      "Scale maximum is at left(or bottom) and minimum is at right(or top) when "
                      "Inverted is TRUE")
            .property(4, "LowAlarmValue", types::kFloat, &S::lowAlarmValue, &S::setLowAlarmValue,
                      "Low alarm point along scale")
            .property(5, "HighAlarmValue", types::kFloat, &S::highAlarmValue, &S::setHighAlarmValue,
                      "high alarm point along scale")
            .property(6, "LowAlarmColor", types::kOleColor, &S::lowAlarmColor, &S::setLowAlarmColor,
                      "Scale color between MinValue and LowAlarmValue")
            .property(7, "HighAlarmColor", types::kOleColor, &S::highAlarmColor,
                      &S::setHighAlarmColor, "Scale color between MaxValue and HighAlarmValue")
            .property(8, "NormalColor", types::kOleColor, &S::normalColor, &S::setNormalColor,
                      "Scale color between HighAlarmValue and LowAlarmValue")
            .property(9, "Log", types::kBool, &S::log, &S::setLog,
                      "Linear scale when FALSE, Logarithmic scale when TRUE")
            .method(10, "SetAll", types::kShort,
                    {{"fMinValue", types::kFloat},
                     {"fMaxValue", types::kFloat},
                     {"fLowAlarmValue", types::kFloat},
                     {"fHighAlarmValue", types::kFloat},
                     {"bInverted", types::kBool},
                     {"bLog", types::kBool}},
                    &S::setAll,
                    "Sets the scale's MinValue, MaxValue, LowAlarmValue, HighAlarmValue, Inverted "
                    "and Log properties")
            .property(11, "AlarmOptions", types::kLong, &S::alarmOptions, &S::setAlarmOptions)
            .property(12, "UseSysColor", types::kBool, &S::useSysColor,
                      [](S&, bool) { throwSetNotSupported(); })
            .build();
    return info;
}

const InterfaceInfo& CLinearScale::interfaceInfo() const {
    return linearScaleInterface();
}

// The value is snapped before the range rules see it, so they judge the number that would be
// stored: with Log on, 30 is checked as 10. A failed snap returns before the range is touched.
ObjectMessage LinearScaleState::putMinValue(float v) {
    if (log) {
        const auto snapped = snapDecadeDown(v);
        if (!snapped) return snapFailure(v);
        v = *snapped;
    }
    return range.putMinValue(v);
}

// Mirrors putMinValue but snaps upward, so with Log on 30 is checked as 100. An exact decade such
// as 100 stays as it is.
ObjectMessage LinearScaleState::putMaxValue(float v) {
    if (log) {
        const auto snapped = snapDecadeUp(v);
        if (!snapped) return snapFailure(v);
        v = *snapped;
    }
    return range.putMaxValue(v);
}

ObjectMessage LinearScaleState::putLog(bool logarithmic) {
    if (logarithmic) {
        // Both ends are worked out before either is written, so a failure at the maximum leaves
        // the minimum alone too. A range of 3 to 450 becomes 1 to 1000.
        const auto minSnapped = snapDecadeDown(range.minValue);
        if (!minSnapped) return snapFailure(range.minValue);
        const auto maxSnapped = snapDecadeUp(range.maxValue);
        if (!maxSnapped) return snapFailure(range.maxValue);
        // Snapping moves the ends outward only, so the limits stay inside the range.
        range.minValue = *minSnapped;
        range.maxValue = *maxSnapped;
    }
    // Switching Log off changes only the flag; the ends stay at their decades and are not restored
    // to earlier values.
    log = logarithmic;
    return kMessageAccepted;
}

ObjectMessage LinearScaleState::putAll(float minValue, float maxValue, float lowAlarm,
                                       float highAlarm, bool invertedValue, bool logarithmic) {
    // This covers the alarm limits as well, which are not snapped below and so would not be tested
    // there. Coming first, it also means that a non-finite argument is reported ahead of a
    // non-positive minimum.
    if (!std::isfinite(minValue) || !std::isfinite(maxValue) || !std::isfinite(lowAlarm) ||
        !std::isfinite(highAlarm))
        return kMessageScaleLimits;
    if (logarithmic) {
        const auto minSnapped = snapDecadeDown(minValue);
        if (!minSnapped) return snapFailure(minValue);
        const auto maxSnapped = snapDecadeUp(maxValue);
        if (!maxSnapped) return snapFailure(maxValue);
        minValue = *minSnapped;
        maxValue = *maxSnapped;
    }
    // The range rules get the snapped ends with the alarm limits as given: 2, 80, 5 and 60 with
    // Log on are checked as 1, 100, 5 and 60. The two flags are set only after acceptance, which
    // keeps a refused state unchanged.
    if (const ObjectMessage result = range.putAll(minValue, maxValue, lowAlarm, highAlarm);
        result != kMessageAccepted)
        return result;
    inverted = invertedValue;
    log = logarithmic;
    return kMessageAccepted;
}

int CLinearScale::commit(ObjectMessage result, LinearScaleState proposed) {
    // Kept as an int because the owner's review may add a refusal of its own. The owner is asked
    // only about changes that passed the scale's rules, and during the review the scale still
    // holds its old state.
    int refusal = result;
    if (refusal == kMessageAccepted && owner() != nullptr)
        refusal = owner()->reviewScaleChange(this, proposed);
    if (refusal != kMessageAccepted) {
        refuse(static_cast<ObjectMessage>(refusal));
        return refusal;
    }
    range_ = proposed.range;
    inverted_ = proposed.inverted;
    log_ = proposed.log;
    // Sent last, so that an owner reading the scale in response sees the new state. There is no
    // comparison with the old one, so storing equal values notifies as well.
    notifyOwner(kScaleChanged);
    return kMessageAccepted;
}

void CLinearScale::commitRange(const ScaleRange& accepted) {
    // Sends a range that has already been accepted through the same review and notification, with
    // Inverted and Log as they are.
    commit(kMessageAccepted, {accepted, inverted_, log_});
}

void CLinearScale::replaceState(const LinearScaleState& state) {
    range_ = state.range;
    inverted_ = state.inverted;
    log_ = state.log;
}

void CLinearScale::setMinValue(float v) {
    LinearScaleState proposed = state();
    commit(proposed.putMinValue(v), proposed);
}

void CLinearScale::setMaxValue(float v) {
    LinearScaleState proposed = state();
    commit(proposed.putMaxValue(v), proposed);
}

void CLinearScale::setInverted(bool inverted) {
    commit(kMessageAccepted, {range_, inverted, log_});
}

void CLinearScale::setLog(bool log) {
    LinearScaleState proposed = state();
    commit(proposed.putLog(log), proposed);
}

std::int16_t CLinearScale::setAll(float minValue, float maxValue, float lowAlarm, float highAlarm,
                                  bool inverted, bool log) {
    LinearScaleState proposed = state();
    // The rules run in a statement of their own, so the copy passed to commit already holds the
    // new values.
    const ObjectMessage result =
        proposed.putAll(minValue, maxValue, lowAlarm, highAlarm, inverted, log);
    return static_cast<std::int16_t>(commit(result, proposed));
}

double CLinearScale::fractionOf(double v) const {
    const double minV = range_.minValue;
    const double maxV = range_.maxValue;
    // On a scale from 1 to 1000 the value 10 gives 1/3. Here v must be positive, as 0 gives minus
    // infinity and a negative value NaN. Inverted is not applied in either mode, so callers have
    // to mirror the result themselves.
    if (log_) return std::log10(v / minV) / std::log10(maxV / minV);
    return (v - minV) / (maxV - minV);
}

double CLinearScale::valueAtFraction(double f) const {
    const double minV = range_.minValue;
    const double maxV = range_.maxValue;
    // Interpolates the exponent: on a scale from 1 to 1000, 1/3 gives 10 and 0.5 about 31.6. A
    // fraction outside 0 to 1 continues past the ends.
    if (log_) return minV * std::pow(10.0, f * (std::log10(maxV) - std::log10(minV)));
    return minV + f * (maxV - minV);
}

} // namespace korvex::objects

namespace korvex::objects {

void CLinearScale::exchange(persist::PropertyExchange& px, const std::string& prefix,
                            std::uint32_t version) {
    // Everything is exchanged through local copies, so that loaded values can be corrected before
    // any member changes.
    ScaleRange range = range_;
    gfx::OleColor lowColor = lowAlarmColor_;
    gfx::OleColor highColor = highAlarmColor_;
    gfx::OleColor normal = normalColor_;
    bool inverted = inverted_;
    bool logarithmic = log_;
    std::int32_t options = alarmOptions_;
    bool sysColor = useSysColor_;

    exchangeRange(px, prefix, range);
    px.exchangeColor(prefix + "lc", lowColor, kDefaultAlarmColor);
    px.exchangeColor(prefix + "hc", highColor, kDefaultAlarmColor);
    px.exchangeColor(prefix + "nc", normal, buttonFaceColor());
    px.exchangeBool(prefix + "dir", inverted, false);
    px.exchangeBool(prefix + "Log", logarithmic, false);
    exchangeAlarmTail(px, prefix, version, options, sysColor);
    // Saving has nothing to write back. A load or a reset goes on to the assignments below, but
    // only a load needs its values corrected.
    if (px.isSaving()) return;
    if (px.isLoading()) {
        correctStored(range, options);
        // Tested after the limits are corrected, so the decision rests on the minimum that will be
        // stored. The negated comparison also catches NaN.
        if (logarithmic && !(range.minValue > 0.0f)) logarithmic = false;
    }

    range_ = range;
    lowAlarmColor_ = lowColor;
    highAlarmColor_ = highColor;
    normalColor_ = normal;
    inverted_ = inverted;
    log_ = logarithmic;
    alarmOptions_ = options;
    useSysColor_ = sysColor;
}

} // namespace korvex::objects
