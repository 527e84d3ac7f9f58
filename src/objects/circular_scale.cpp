/*
 * Publishes an arc-shaped scale to automation clients, checks changes to its angles and direction,
 * maps values to angles and stores the settings under a prefix. Accepted changes to angle or
 * direction notify the owner. span() gives the sweep over which angleOf() spreads the range, and
 * exchange() works on copies that reach the members only when it is not saving.
 */
#include "objects/circular_scale.h"

#include "core/automation/member_table.h"
#include "core/persist/property_exchange.h"
#include "objects/member_binding.h"

namespace korvex::objects {

using namespace automation;

const InterfaceInfo& CCircularScale::circularScaleInterface() {
    using S = CCircularScale;
    // Built on the first call and shared by every instance, so the entries name member functions
    // and not an object. The entry with id 0 is a second name for Direction with the same getter
    // and setter, and a put of UseSysColor throws.
    static const InterfaceInfo info =
        MemberTable<S>("ICircularScale", "Circular scale used in CKnob and CAnalogMeter")
            .property(1, "MinValue", types::kFloat, &S::minValue, &S::setMinValue, "Scale minimum")
            .property(2, "MaxValue", types::kFloat, &S::maxValue, &S::setMaxValue, "Scale maximum")
            .property(3, "Direction", types::kShort, &S::direction, &S::setDirection,
                      "Clockwise=0, Anti-clockwise=1")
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
            .property(9, "MinAngle", types::kShort, &S::minAngle, &S::setMinAngle,
                      "Corresponds to scale minimum")
            .property(10, "MaxAngle", types::kShort, &S::maxAngle, &S::setMaxAngle,
                      "Corresponds to scale maximum")
            .property(11, "AlarmOptions", types::kLong, &S::alarmOptions, &S::setAlarmOptions)
            .property(12, "UseSysColor", types::kBool, &S::useSysColor,
                      [](S&, bool) { throwSetNotSupported(); })
            .property(0, "_Direction", types::kShort, &S::direction, &S::setDirection,
                      "Clockwise=0, Anti-clockwise=1")
            .hidden()
            .build();
    return info;
}

const InterfaceInfo& CCircularScale::interfaceInfo() const {
    return circularScaleInterface();
}

void CCircularScale::setDirection(std::int16_t direction) {
    // Keeps the field at 0 or 1 for any input: 2 becomes clockwise, 3 and -1 anticlockwise.
    direction_ = static_cast<std::int16_t>(direction & 1);
    notifyOwner(kScaleChanged);
}

bool CCircularScale::setAngle(std::int16_t angle, std::int16_t& field, std::int16_t other) {
    // The result lies in -359..359 and keeps the sign of the input; 360 becomes 0 and is then
    // refused if the other angle is 0.
    const auto reduced = static_cast<std::int16_t>(angle % 360);
    // Equal angles would make span() 0 and put every value at the same angle. A refusal leaves the
    // field as it was and sends no kScaleChanged.
    if (reduced == other) {
        refuse(kMessageEqualAngles);
        return false;
    }
    field = reduced;
    notifyOwner(kScaleChanged);
    return true;
}

void CCircularScale::setMinAngle(std::int16_t angle) {
    setAngle(angle, minAngle_, maxAngle_);
}
void CCircularScale::setMaxAngle(std::int16_t angle) {
    setAngle(angle, maxAngle_, minAngle_);
}

int CCircularScale::span() const {
    // Adding 360 lifts a negative difference before the remainder: clockwise from 0 to 90 gives (0
    // - 90 + 360) % 360 = 270, and the initial 180 to 0 gives 540 % 360 = 180.
    return clockwise() ? (minAngle_ - maxAngle_ + 360) % 360 : (maxAngle_ - minAngle_ + 360) % 360;
}

double CCircularScale::angleOf(double v) const {
    // Needs MaxValue to differ from MinValue. With a range of 0 to 10 and the initial angles, 2.5
    // gives an offset of 45 and an angle of 135, while 15 lies past the end and gives -90.
    const double offset =
        (v - range_.minValue) * span() / (static_cast<double>(range_.maxValue) - range_.minValue);
    return clockwise() ? minAngle_ - offset : minAngle_ + offset;
}

void CCircularScale::exchange(persist::PropertyExchange& px, const std::string& prefix,
                              std::uint32_t version) {
    // The exchange runs on copies, so an exception part way through leaves the scale unchanged.
    ScaleRange range = range_;
    std::int16_t minAngle = minAngle_;
    std::int16_t maxAngle = maxAngle_;
    std::int16_t direction = direction_;
    gfx::OleColor lowColor = lowAlarmColor_;
    gfx::OleColor highColor = highAlarmColor_;
    gfx::OleColor normal = normalColor_;
    std::int32_t options = alarmOptions_;
    bool sysColor = useSysColor_;

    exchangeRange(px, prefix, range);
    // The values passed here for the angles and the direction equal the members' initial values in
    // the class; keep the two in step.
    px.exchangeShort(prefix + "na", minAngle, 180);
    px.exchangeShort(prefix + "xa", maxAngle, 0);
    px.exchangeShort(prefix + "dir", direction, kClockwise);
    px.exchangeColor(prefix + "lc", lowColor, kDefaultAlarmColor);
    px.exchangeColor(prefix + "hc", highColor, kDefaultAlarmColor);
    px.exchangeColor(prefix + "nc", normal, buttonFaceColor());
    exchangeAlarmTail(px, prefix, version, options, sysColor);
    if (px.isSaving()) return;
    // Corrects the copies before they are assigned, so that the members never hold the limits as
    // they were stored.
    if (px.isLoading()) correctStored(range, options);

    // Plain assignments in place of the setters, so no kScaleChanged is sent from here.
    range_ = range;
    minAngle_ = minAngle;
    maxAngle_ = maxAngle;
    direction_ = direction;
    lowAlarmColor_ = lowColor;
    highAlarmColor_ = highColor;
    normalColor_ = normal;
    alarmOptions_ = options;
    useSysColor_ = sysColor;
}

} // namespace korvex::objects
