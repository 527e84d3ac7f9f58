#pragma once
// What the chart drawing reads off an axis: its tick count and intervals, the span of its
// scale, the label texts of its ticks, where its minor ticks stand within an interval and how
// long an alarm zone is.

#include "charts/axis.h"

#include <string>
#include <vector>

namespace korvex::gfx {
class Surface;
}

namespace korvex::charts {

// Major ticks between the two end ticks, and the intervals they make (one more).
inline int majorTickCount(const CAxis& axis) {
    return axis.majorTick().numOfTicks();
}
inline int tickIntervals(const CAxis& axis) {
    return majorTickCount(axis) + 1;
}
inline int minorTickCount(const CAxis& axis) {
    return axis.minorTick().numOfTicks();
}

// MaxValue - MinValue, or log10(MaxValue / MinValue) on a logarithmic scale.
double scaleSpan(const objects::CLinearScale& scale);

// The label texts of ticks 0 (MinValue) to intervals (MaxValue): the custom label where one is
// set, else the value text. Each tick value comes from the previous one by adding the step (or
// multiplying by 10 on a logarithmic scale).
std::vector<std::string> tickLabels(const CAxis& axis);

// Offset of minor tick k (1..count) from the start of an interval `step` long: k / (count + 1)
// of the step, or log10(k + 1) of it on a logarithmic scale.
double minorTickOffset(int k, int count, double step, bool logarithmic);

// Length in pixels (not yet cut) of the low and high alarm zones along an extent; 0 when the
// alarm value stands at the end of the scale.
double lowAlarmZoneLength(const objects::CLinearScale& scale, int extent);
double highAlarmZoneLength(const objects::CLinearScale& scale, int extent);

// Absolute tmHeight of the axis's label font.
int labelTextHeight(const CAxis& axis);

// Selects the axis's label font and text colour into the surface.
void selectLabelFont(gfx::Surface& surface, const CAxis& axis);

} // namespace korvex::charts
