#pragma once
// What the chart drawing reads off an axis: its tick count and intervals, the span of its
// scale, the label texts of its ticks, where its minor ticks stand within an interval and how
// long an alarm zone is.

#include "charts/axis.h"
#include "objects/tick_pixels.h"

#include <algorithm>
#include <functional>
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

// The label text of tick i alone (its value computed directly, not stepped to).
std::string tickLabelAt(const CAxis& axis, int i);

// Calls draw(i, text) for each tick whose label is drawn, in index order: every tick; or, where
// ticks stand closer than a pixel (`spacing` pixels apart), only the ticks that stand `extent`
// pixels clear of the label before them, and the two end ticks.
void forEachTickLabel(const CAxis& axis, double spacing, int extent,
                      const std::function<void(int, const std::string&)>& draw);

// Calls draw(p) once for each pixel of the ticks at origin + i * step, i = first..last.
template <class Draw> void drawTickPixels(double origin, double step, int first, int last,
                                          Draw draw) {
    if (last < first) return;
    objects::TickPixels ticks(std::move(draw));
    if (objects::denserThanPixels(step)) {
        ticks.run(objects::tickPixel(origin + first * step), objects::tickPixel(origin + last * step));
        return;
    }
    for (int i = first; i <= last; ++i)
        ticks.at(objects::tickPixel(origin + i * step));
}

// Calls draw(p) once for each pixel of the minor ticks of `intervals` intervals, `step` pixels
// long from `origin`: origin + i * step + minorTickOffset(k, count, step, logarithmic).
template <class Draw>
void drawMinorTickPixels(double origin, double step, int intervals, int count, bool logarithmic,
                         Draw draw) {
    if (count <= 0 || intervals <= 0) return;
    objects::TickPixels ticks(std::move(draw));
    const auto at = [&](int i, int k) {
        return origin + i * step + minorTickOffset(k, count, step, logarithmic);
    };
    if (objects::denserThanPixels(step)) {
        // The outermost ones lie in the first and the last interval, at k = 1 or count.
        double lo = at(0, 1), hi = lo;
        for (const int i : {0, intervals - 1})
            for (const int k : {1, count}) {
                lo = std::min(lo, at(i, k));
                hi = std::max(hi, at(i, k));
            }
        ticks.run(objects::tickPixel(lo), objects::tickPixel(hi));
        return;
    }
    for (int i = 0; i < intervals; ++i)
        ticks.spaced(count, [&](int k) { return at(i, k); });
}

// Length in pixels (not yet cut) of the low and high alarm zones along an extent; 0 when the
// alarm value stands at the end of the scale.
double lowAlarmZoneLength(const objects::CLinearScale& scale, int extent);
double highAlarmZoneLength(const objects::CLinearScale& scale, int extent);

// Absolute tmHeight of the axis's label font.
int labelTextHeight(const CAxis& axis);

// Selects the axis's label font and text colour into the surface.
void selectLabelFont(gfx::Surface& surface, const CAxis& axis);

} // namespace korvex::charts
