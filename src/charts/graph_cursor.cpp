// CGraphCtrl: what the measurement cursor reads off the traces: for the X value under the
// mouse, the first point of every segment of a visible trace that spans it.
#include "charts/graph.h"

#include <algorithm>
#include <cmath>

namespace korvex::charts {

namespace {

// The X value at column x of the plot rectangle, from the left edge (the right one when the
// axis is inverted), linear or in decades.
float xValueAt(const objects::CLinearScale& scale, const gfx::Rect& plot, int x) {
    const auto width = static_cast<float>(plot.right - plot.left);
    const float f = static_cast<float>(scale.inverted() ? plot.right - x : x - plot.left) / width;
    const float minValue = scale.minValue();
    const float maxValue = scale.maxValue();
    if (scale.log())
        return static_cast<float>(
            minValue * std::pow(10.0, f * (std::log10(maxValue) - std::log10(minValue))));
    return minValue + f * (maxValue - minValue);
}

bool spans(float a, float b, float v) {
    return (a <= v && v <= b) || (a >= v && v >= b);
}

} // namespace

CursorMeasurement CGraphCtrl::measureCursor(gfx::Point point, bool buttonDown) {
    CursorMeasurement m;
    m.drawLine = true;
    m.collect = buttonDown && wiredMode();
    const float v = xValueAt(xAxis()->scale(), plotRectOnWindow(), point.x);
    for (int index = 0; index < kPlotCount; ++index) {
        const CPlot& p = *plot(index);
        if (!p.visible() || p.pointCount() == 0) continue;
        const std::span<const float> xs = p.xBuffer();
        const std::span<const float> ys = p.yBuffer();
        const std::size_t n =
            std::min({static_cast<std::size_t>(p.pointCount()), xs.size(), ys.size()});
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (!spans(xs[i], xs[i + 1], v)) continue;
            m.measurable = true;
            // Without the button only the pointer is decided.
            if (!buttonDown) return m;
            m.points.push_back({index, xs[i], ys[i]});
        }
    }
    return m;
}

} // namespace korvex::charts
