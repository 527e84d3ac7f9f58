/*
 * Reads the sample under a mouse column of a scrolling chart in stages, each early return handing
 * back what has been settled so far: first whether the column has an X at all, then, with the
 * button down, one point per plot whose buffer reaches back that far.
 */
#include "charts/strip_cursor.h"

#include <cmath>

namespace korvex::charts {

CursorMeasurement measureStripCursor(const StripCursorSource& source, gfx::Point point,
                                     bool buttonDown) {
    CursorMeasurement m;
    const gfx::Rect& r = source.plotRect;
    // The negated comparison also turns away a NaN spacing.
    if (r.empty() || !(source.xSpacing > 0.0f)) return m;
    const objects::CLinearScale& scale = source.chart.xAxis()->scale();
    const float minValue = scale.minValue();
    const float f = static_cast<float>(r.right - point.x) / static_cast<float>(r.right - r.left);
    const float d = f * (scale.maxValue() - minValue);
    const auto x = static_cast<float>(minValue + source.rightEdgeOffset - d);
    if (!(x >= minValue)) return m;
    m.measurable = true;
    m.drawLine = true;
    if (!buttonDown) return m;
    m.collect = source.collect;
    const long long back = std::llround(d / source.xSpacing);
    long long sample = source.startIndex - back;
    // Start index 2 less 5 back is -3, which a ring of 100 wraps to 97; one wrap only.
    if (!source.history && sample < 0) sample += source.ringLength;
    for (int index = 0; index < kPlotCount; ++index) {
        const CPlot& p = *source.chart.plot(index);
        const std::span<const float> buffer = source.history ? p.xBuffer() : p.yBuffer();
        if (!p.visible() || buffer.empty()) continue;
        // Before the oldest sample kept (or no sample yet): nothing to read.
        if (sample < 0 || static_cast<unsigned long long>(sample) >= buffer.size()) continue;
        m.points.push_back({index, x, buffer[static_cast<std::size_t>(sample)]});
    }
    return m;
}

} // namespace korvex::charts
