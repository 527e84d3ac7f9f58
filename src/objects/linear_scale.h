#pragma once
// CLinearScale: a straight scale (BarMeter, Slider, chart axes). Range and alarm rules as
// ScaleBase; adds Inverted and the logarithmic (decade) mode, in which both ends are positive
// powers of ten.
//
// Beyond the rules of the range: with Log true, a MinValue or MaxValue that is not positive is
// refused with 109 and nothing changes (also when the owner only records the message), and an
// end whose decade does not fit a float is refused with 104. Log := true snaps both ends or,
// when either cannot be snapped, changes nothing.

#include "objects/scale_base.h"

#include <cstdint>
#include <string>

namespace korvex::objects {

class CLinearScale : public ScaleBase {
public:
    explicit CLinearScale(ObjectOwner* owner = nullptr) : ScaleBase(owner) {}

    const automation::InterfaceInfo& interfaceInfo() const override;
    static const automation::InterfaceInfo& linearScaleInterface();

    void setMinValue(float v);
    void setMaxValue(float v);

    bool inverted() const { return inverted_; }
    void setInverted(bool inverted);
    bool log() const { return log_; }
    void setLog(bool log);

    // Sets all six at once; returns 0, or 104 / 109 (also reported) with nothing changed.
    std::int16_t setAll(float minValue, float maxValue, float lowAlarm, float highAlarm,
                        bool inverted, bool log);

    // Fraction of the way from MinValue to MaxValue at which v lies (logarithmic with Log);
    // not clamped. Position to value is its inverse.
    double fractionOf(double v) const;
    double valueAtFraction(double f) const;

    // Loads, saves or resets the stored form under the prefix. `version` is the owner's
    // persistence-frame version (older data lacks AlarmOptions and UseSysColor). Stored data
    // the scale cannot draw is refused with PersistError and changes nothing.
    void exchange(persist::PropertyExchange& px, const std::string& prefix,
                  std::uint32_t version = kCurrentStoreVersion);

private:
    bool inverted_ = false;
    bool log_ = false;
};

} // namespace korvex::objects
