/*
 * Derives a logarithmic scale's tick counts from the ratio of its limits.
 */
#include "gauges/decade_tick_counts.h"

#include "objects/linear_scale.h"
#include "objects/major_tick.h"
#include "objects/minor_tick.h"

#include <cmath>

namespace korvex::gauges {

void applyDecadeTickCounts(const objects::CLinearScale& scale, objects::CMajorTick& majorTicks,
                           objects::CMinorTick& minorTicks) {
    if (!scale.log()) return;
    const float ratio = scale.maxValue() / scale.minValue();
    if (!(ratio > 1.0f) || !std::isfinite(ratio)) return;
    const int n = static_cast<int>(std::ceil(std::log10(ratio)));
    // Rounding in log10 can lift an exact decade to the next n: a ratio of 1000 that gives n = 4
    // still gets 2 major ticks, as 500 does with n = 3.
    const bool exactDecade = static_cast<float>(std::pow(10.0, n - 1)) == ratio;
    majorTicks.setTickCountQuietly(exactDecade ? n - 2 : n - 1);
    minorTicks.setTickCountQuietly(8);
}

} // namespace korvex::gauges
