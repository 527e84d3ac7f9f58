#include "objects/scale_range.h"

#include <cmath>

namespace korvex::objects {

ObjectMessage ScaleRange::putMinValue(float v) {
    if (!std::isfinite(v)) return kMessageScaleLimits;
    if (minValue != lowAlarm) {
        // A low alarm is set: it is pushed along when the new minimum passes it. A minimum that
        // would pass the high limit or reach the maximum leaves no valid scale and is refused.
        if (v > highAlarm || v >= maxValue) return kMessageScaleLimits;
        if (v > lowAlarm) lowAlarm = v;
        minValue = v;
        return kMessageAccepted;
    }
    // No low alarm: the limit moves with the end.
    if (v >= highAlarm) return kMessageScaleLimits;
    minValue = v;
    lowAlarm = v;
    return kMessageAccepted;
}

ObjectMessage ScaleRange::putMaxValue(float v) {
    if (!std::isfinite(v)) return kMessageScaleLimits;
    if (maxValue != highAlarm) {
        if (v < lowAlarm || v <= minValue) return kMessageScaleLimits;
        if (v < highAlarm) highAlarm = v;
        maxValue = v;
        return kMessageAccepted;
    }
    if (v <= lowAlarm) return kMessageScaleLimits;
    maxValue = v;
    highAlarm = v;
    return kMessageAccepted;
}

ObjectMessage ScaleRange::putLowAlarm(float v) {
    if (!std::isfinite(v) || v > highAlarm) return kMessageScaleLimits;
    lowAlarm = v < minValue ? minValue : v; // below the range switches the low alarm off
    return kMessageAccepted;
}

ObjectMessage ScaleRange::putHighAlarm(float v) {
    if (!std::isfinite(v) || v < lowAlarm) return kMessageScaleLimits;
    highAlarm = v > maxValue ? maxValue : v;
    return kMessageAccepted;
}

ObjectMessage ScaleRange::putAll(float minV, float maxV, float lowV, float highV) {
    const ScaleRange candidate{minV, maxV, lowV, highV};
    if (!candidate.drawable() || lowV > highV) return kMessageScaleLimits;
    *this = candidate;
    return kMessageAccepted;
}

bool ScaleRange::drawable() const {
    const bool finite = std::isfinite(minValue) && std::isfinite(maxValue) &&
                        std::isfinite(lowAlarm) && std::isfinite(highAlarm);
    return finite && minValue < maxValue && minValue <= lowAlarm && lowAlarm <= maxValue &&
           minValue <= highAlarm && highAlarm <= maxValue;
}

} // namespace korvex::objects
