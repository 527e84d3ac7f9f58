#include "charts/sweep_cursor.h"

#include <cmath>

namespace korvex::charts {

CursorMeasurement measureSweepCursor(const SweepCursorSource& source, gfx::Point point,
                                     bool buttonDown) {
    CursorMeasurement m;
    const gfx::Rect& r = source.plotRect;
    if (r.empty() || !(source.xSpacing > 0.0f)) return m;
    const objects::CLinearScale& scale = source.chart.xAxis()->scale();
    const float f = static_cast<float>(point.x - r.left) / static_cast<float>(r.right - r.left);
    const double position = std::round(f * (scale.maxValue() - scale.minValue()) / source.xSpacing);
    // Left of the plot, or a sweep position that does not exist (yet).
    if (!(position >= 0.0) || position > source.writePosition) return m;
    const auto k = static_cast<std::size_t>(position);
    m.measurable = true;
    m.drawLine = true;
    if (!buttonDown) return m;
    m.collect = true;
    m.announceEmpty = true;
    const float x = static_cast<float>(position) * source.xSpacing + scale.minValue();
    for (int index = 0; index < kPlotCount; ++index) {
        const CPlot& p = *source.chart.plot(index);
        const std::span<const float> sweep = p.yBuffer();
        if (!p.visible() || sweep.empty()) continue;
        // A buffer shorter than the sweep (a plot not yet fed) holds no value there.
        if (k >= sweep.size()) continue;
        m.points.push_back({index, x, sweep[k]});
    }
    return m;
}

} // namespace korvex::charts
