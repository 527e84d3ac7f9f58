#pragma once
// CLinearScale: a straight scale (BarMeter, Slider, chart axes). Range and alarm rules as
// ScaleBase; adds Inverted and the logarithmic (decade) mode, in which both ends are positive
// powers of ten.
//
// Beyond the rules of the range: with Log true, a MinValue or MaxValue that is not positive is
// refused with 109 and nothing changes (also when the owner only records the message), and an
// end whose decade does not fit a float is refused with 104. Log := true snaps both ends or,
// when either cannot be snapped, changes nothing. An owner with rules of its own (the Scope's
// X axis) reviews every change before it is stored (ObjectOwner::reviewScaleChange).

#include "objects/scale_base.h"

#include <cstdint>
#include <string>

namespace korvex::objects {

// Everything a range, Inverted or Log write may change, with the rules of those writes, so that
// a write can be worked out (and reviewed by the owner) before anything is stored.
struct LinearScaleState {
    ScaleRange range;
    bool inverted = false;
    bool log = false;

    friend bool operator==(const LinearScaleState&, const LinearScaleState&) = default;

    // Each returns kMessageAccepted after changing the state, or the message of the refusal
    // with the state unchanged.
    ObjectMessage putMinValue(float v);
    ObjectMessage putMaxValue(float v);
    ObjectMessage putLog(bool log);
    ObjectMessage putAll(float minValue, float maxValue, float lowAlarm, float highAlarm,
                         bool inverted, bool log);
};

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

    LinearScaleState state() const { return {range_, inverted_, log_}; }
    // For owners correcting stored settings after a load: stores a state that satisfies the
    // scale's rules, without review and without notifying.
    void replaceState(const LinearScaleState& state);

    // Fraction of the way from MinValue to MaxValue at which v lies (logarithmic with Log);
    // not clamped. Position to value is its inverse.
    double fractionOf(double v) const;
    double valueAtFraction(double f) const;

    // Loads, saves or resets the stored form under the prefix. `version` is the owner's
    // persistence-frame version (older data lacks AlarmOptions and UseSysColor). Stored limits
    // load as ScaleBase::correctStored() corrects them; a logarithmic scale whose minimum is not
    // positive loads as a linear one.
    void exchange(persist::PropertyExchange& px, const std::string& prefix,
                  std::uint32_t version = kCurrentStoreVersion);

private:
    void commitRange(const ScaleRange& accepted) override;
    // The owner's review, then the store and the notification. Returns 0, or the message of
    // the refusal (reported; nothing stored).
    int commit(ObjectMessage result, LinearScaleState proposed);

    bool inverted_ = false;
    bool log_ = false;
};

} // namespace korvex::objects
