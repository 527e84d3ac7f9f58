#pragma once
// CCircularScale: a scale laid along an arc (AnalogMeter, Knob). Range, alarm, colour and
// alarm-option rules as ScaleBase; adds the angles of MinValue and MaxValue and the direction
// from one to the other. Angles are whole degrees, 0 pointing right, growing anticlockwise.
// The value mapping is always linear.

#include "objects/scale_base.h"

#include <cstdint>
#include <string>

namespace korvex::objects {

enum ScaleDirection : std::int16_t { kClockwise = 0, kAnticlockwise = 1 };

class CCircularScale : public ScaleBase {
public:
    explicit CCircularScale(ObjectOwner* owner = nullptr) : ScaleBase(owner) {}

    const automation::InterfaceInfo& interfaceInfo() const override;
    static const automation::InterfaceInfo& circularScaleInterface();

    void setMinValue(float v) { changeRange(&ScaleRange::putMinValue, v); }
    void setMaxValue(float v) { changeRange(&ScaleRange::putMaxValue, v); }

    std::int16_t direction() const { return direction_; }
    // The lowest bit is stored.
    void setDirection(std::int16_t direction);
    bool clockwise() const { return direction_ == kClockwise; }

    std::int16_t minAngle() const { return minAngle_; }
    std::int16_t maxAngle() const { return maxAngle_; }
    // The angle is reduced by the C remainder of 360 (-450 gives -90); equal to the other angle
    // it is refused with 105.
    void setMinAngle(std::int16_t angle);
    void setMaxAngle(std::int16_t angle);

    // Degrees from MinAngle to MaxAngle in the scale's direction (C remainder, so two angles of
    // opposite extreme sign give a negative span).
    int span() const;
    // Angle of v in degrees: MinAngle moved by (v - MinValue) * span / (MaxValue - MinValue)
    // in the scale's direction; not clamped.
    double angleOf(double v) const;

    // Stored form under the prefix; stored limits load as ScaleBase::correctStored() corrects
    // them.
    void exchange(persist::PropertyExchange& px, const std::string& prefix,
                  std::uint32_t version = kCurrentStoreVersion);

private:
    bool setAngle(std::int16_t angle, std::int16_t& field, std::int16_t other);

    std::int16_t direction_ = kClockwise;
    std::int16_t minAngle_ = 180;
    std::int16_t maxAngle_ = 0;
};

} // namespace korvex::objects
