/*
 * Computes resting positions and key steps for values that move only at ticks. The functions keep
 * no state, and the snapping ones return an unusable input unchanged instead of failing.
 */
#include "gauges/tick_snapping.h"

#include "objects/decade.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace korvex::gauges {

double minorTickInterval(float minValue, float maxValue, int majorTicks, int minorTicks) {
    return (static_cast<double>(maxValue) - minValue) /
           ((static_cast<double>(majorTicks) + 1) * (static_cast<double>(minorTicks) + 1));
}

float snapToMinorTick(float v, float minValue, double interval) {
    // Written as a negated comparison so that a NaN interval is caught too.
    if (!(interval > 0) || !std::isfinite(interval)) return v;
    const double q = (static_cast<double>(v) - minValue) / interval;
    if (!std::isfinite(q)) return v;
    // With minValue 0 and interval 0.5, 3.3 gives q = 6.6 and rounds up to 3.5, while 3.25 gives
    // exactly 6.5 and goes down to 3.0.
    double n = std::ceil(q);
    if (n - q >= 0.5) n = std::floor(q);
    return static_cast<float>(n * interval + minValue);
}

float snapToLogTick(float v) {
    if (!(v > 0) || !std::isfinite(v)) return v;
    if (v >= 10) return v - std::fmod(v, 10.0f);
    const double value = v;
    double t = 1.0;
    if (!(value > 1)) {
        // The largest power of ten strictly below the value (it ends: the value is positive).
        t = 0.1;
        while (t >= value && t > 0)
            t *= 0.1;
        if (!(t > 0)) return v;
    }
    if (t >= value) return static_cast<float>(t);
    // The first multiple of t that is not below the value.
    double k = std::max(1.0, std::ceil(value / t));
    // Repeated multiplication by 0.1 makes t inexact, so the quotient can round across a whole
    // number; these two checks correct k by one.
    if (k > 1 && (k - 1) * t >= value) k -= 1;
    if (k * t < value) k += 1;
    return static_cast<float>(k * t);
}

double logKeyStep(float current, bool towardMinimum) {
    const std::optional<float> decade = objects::snapDecadeDown(current);
    if (!decade) return 0;
    // At 10 a full step down would land on 0, which a logarithmic scale cannot show; a tenth leads
    // to 9.
    if (*decade == current && towardMinimum) return *decade * 0.1;
    return *decade;
}

} // namespace korvex::gauges
