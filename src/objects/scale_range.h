#pragma once
// The range and alarm limits of a scale and the rules by which a write moves them. Shared by
// the linear and the circular scale. Every accepted write keeps
//     MinValue <= LowAlarmValue <= HighAlarmValue <= MaxValue,  MinValue < MaxValue,
// all four finite, so that the renderers can divide by the range and map any limit to a pixel.
// A low limit equal to MinValue (or a high one equal to MaxValue) means no alarm at that end.

#include "objects/object_messages.h"

namespace korvex::objects {

struct ScaleRange {
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float lowAlarm = 0.0f;
    float highAlarm = 1.0f;

    friend bool operator==(const ScaleRange&, const ScaleRange&) = default;

    // Each returns kMessageAccepted after changing the range, or the message of the refusal
    // with the range unchanged. A NaN or infinite value is refused with 104.
    ObjectMessage putMinValue(float v);
    ObjectMessage putMaxValue(float v);
    ObjectMessage putLowAlarm(float v);
    ObjectMessage putHighAlarm(float v);

    // All four at once: accepted only when the values satisfy the invariant above.
    ObjectMessage putAll(float minV, float maxV, float lowV, float highV);

    // True when the values satisfy what drawing relies on: finite, MinValue < MaxValue and both
    // limits within the range (stored data is checked with it).
    bool drawable() const;
};

} // namespace korvex::objects
