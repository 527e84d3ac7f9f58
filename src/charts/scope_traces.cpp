// CScopeCtrl: drawing the sweep, in full or from where the last redraw ended.
#include "charts/scope.h"
#include "charts/sweep_cursor.h"
#include "charts/trace_mapping.h"
#include "core/gfx/surface.h"

#include <algorithm>

namespace korvex::charts {

using namespace gfx;

void CScopeCtrl::drawContent(Surface& memory, const Rect& content, const Rect& bounds) {
    // A paint always shows the whole sweep.
    sweep_.markFullRedraw();
    SampledChartControl::drawContent(memory, content, bounds);
}

void CScopeCtrl::DrawPlots() {
    redrawTracesOnWindow(!sweep_.fullRedraw());
    sweep_.markDrawn();
}

void CScopeCtrl::DrawTraces(Surface& surface, const Rect& rect) {
    // Alarm events may reach sinks that release the control.
    automation::Ref<automation::Dispatch> self(this);
    const int level = surface.save();
    surface.selectClipRegion(Region::rect(rect.inflate(1, 1)));
    const bool full = sweep_.fullRedraw();
    if (full) {
        DrawPlotArea(surface, rect);
        // The cursor line was on the picture now painted over.
        forgetCursorLine();
        if (windowHasFocus()) surface.drawFocusRect(rect.inflate(-2, -2));
        surface.drawEdge(rect.inflate(1, 0), EDGE_SUNKEN, BF_RECT);
    }
    const double range = xRange();
    const double step = range > 0.0 ? rect.width() / range * xSpacing() : 0.0;
    alarm().clearHits();
    const bool examine = examinesAlarms();
    if (sweep_.writePosition() > 0) {
        const std::int32_t start = full ? 0 : sweep_.drawnPosition();
        for (const Ref<CPlot>& p : plots_) {
            if (!p->visible() || p->yBuffer().empty()) continue;
            drawSweep(surface, rect, *p, start, step, examine);
        }
    }
    if (examine) evaluateChartAlarms();
    alarm().disarm();
    surface.restore(level);
}

CursorMeasurement CScopeCtrl::measureCursor(Point point, bool buttonDown) {
    return measureSweepCursor({*this, plotRectOnWindow(), xSpacing(), sweep_.writePosition()},
                              point, buttonDown);
}

void CScopeCtrl::drawSweep(Surface& surface, const Rect& rect, const CPlot& plot,
                           std::int32_t start, double step, bool examine) {
    const std::span<const float> buffer = plot.yBuffer();
    // Positions above the last write of this buffer may not belong to the current sweep, but
    // they are always inside it.
    const std::int32_t last =
        std::min(sweep_.writePosition(), static_cast<std::int32_t>(buffer.size()) - 1);
    if (start < 0 || start > last) return;
    const CAxis& yAxis = axisOf(plot);
    const TraceMapping yMap = TraceMapping::vertical(yAxis.scale(), rect);
    TraceStroke stroke(surface, plot, yAxis.scale().inverted() ? rect.top : rect.bottom);
    double x = rect.left + start * step;
    stroke.add({static_cast<int>(x), yMap.map(buffer[static_cast<std::size_t>(start)])});
    for (std::int32_t q = start + 1; q <= last; ++q) {
        x += step;
        // A line to the minimum at the right edge would fall outside the plot.
        if (stroke.linesToMinimum() && x >= rect.right) x -= 1.0;
        const float value = buffer[static_cast<std::size_t>(q)];
        stroke.add({static_cast<int>(x), yMap.map(value)});
        if (examine) examineAlarmValue(value);
    }
}

} // namespace korvex::charts
