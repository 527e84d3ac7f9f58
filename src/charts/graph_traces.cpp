// CGraphCtrl: drawing the traces and the design-time sample curves.
#include "charts/graph.h"
#include "charts/trace_mapping.h"
#include "core/gfx/surface.h"

#include <algorithm>
#include <random>

namespace korvex::charts {

using namespace gfx;

void CGraphCtrl::DrawPlots() {
    redrawTracesOnWindow(false);
}

void CGraphCtrl::DrawTraces(Surface& surface, const Rect& rect) {
    // Alarm events may reach sinks that release the control.
    automation::Ref<automation::Dispatch> self(this);
    const int level = surface.save();
    surface.selectClipRegion(Region::rect(rect));
    DrawPlotArea(surface, rect);
    // Cleared once per pass, before the loop, so that the hits gathered while drawing belong to
    // this pass.
    alarm().clearHits();
    for (const Ref<CPlot>& p : plots_) {
        // Hidden and empty plots are skipped before the disarm below, so they don't use up the
        // examination: if plot 0 is hidden and plot 1 has points, plot 1 is the one examined.
        if (!p->visible() || p->pointCount() == 0) continue;
        const bool examine = examinesAlarms();
        drawTrace(surface, rect, *p, examine);
        if (examine) evaluateChartAlarms();
        // Only the first plot drawn in a pass is examined.
        alarm().disarm();
    }
    // The clip to the plot rectangle is lifted before the frame is drawn, so the frame isn't
    // confined to it.
    surface.restore(level);
    drawPlotFrame(surface, rect, 2);
}

void CGraphCtrl::drawTrace(Surface& surface, const Rect& rect, const CPlot& plot, bool examine) {
    const CAxis& yAxis = axisOf(plot);
    const TraceMapping xMap = TraceMapping::horizontal(xAxis()->scale(), rect);
    const TraceMapping yMap = TraceMapping::vertical(yAxis.scale(), rect);
    // The base edge is where the Y minimum lies: the bottom of the rectangle, or the top when the
    // scale is inverted.
    TraceStroke stroke(surface, plot, yAxis.scale().inverted() ? rect.top : rect.bottom);
    const std::span<const float> xs = plot.xBuffer();
    const std::span<const float> ys = plot.yBuffer();
    // Bounded by the spans as well as the count, since a plot may hold fewer values than its count
    // says.
    const std::size_t n =
        std::min({static_cast<std::size_t>(plot.pointCount()), xs.size(), ys.size()});
    if (examine) {
        for (std::size_t i = 0; i < n; ++i) {
            stroke.add({xMap.map(xs[i]), yMap.map(ys[i])});
            // The first point joins the stroke but its value isn't examined: of 5 points, those at
            // index 1 to 4 are.
            if (i > 0) examineAlarmValue(ys[i]);
        }
        return;
    }
    // The columns mapped a slice at a time, so that the mapping and the stroke each run as one
    // tight loop; the stroke maps of the values only what its line needs.
    constexpr std::size_t kSlice = 512;
    // A fixed array on the stack, so a long trace needs no allocation for its columns. 1200 points
    // go through as slices of 512, 512 and 176.
    int columns[kSlice];
    for (std::size_t i = 0; i < n; i += kSlice) {
        const std::size_t count = std::min(kSlice, n - i);
        xMap.map(xs.subspan(i, count), columns);
        stroke.add(columns, ys.subspan(i, count), yMap);
    }
}

// Gives each visible plot a random parabola over the current X range. The X values are the same
// for all of them and are computed once; hidden plots are emptied, so nothing old is drawn for
// them.
void CGraphCtrl::generateSampleCurves() {
    const objects::CLinearScale& xScale = xAxis()->scale();
    const double xmin = xScale.minValue();
    const double xmax = xScale.maxValue();
    std::vector<float> xs(kSampleCurvePoints);
    for (int k = 0; k < kSampleCurvePoints; ++k)
        xs[static_cast<std::size_t>(k)] = static_cast<float>(xmin + k * 0.01 * (xmax - xmin));

    std::uniform_int_distribution<int> rand15(0, 32767);
    std::vector<float> ys(kSampleCurvePoints);
    for (const Ref<CPlot>& p : plots_) {
        if (!p->visible()) {
            p->setPointCount(0);
            continue;
        }
        if (!p->setPointCount(kSampleCurvePoints)) continue;
        const double r1 = rand15(sampleRandom_);
        const double r2 = rand15(sampleRandom_);
        const double r3 = rand15(sampleRandom_);
        double a = r2 / 32767.0;
        const double b = r1 / 32767.0;
        // Keeps the curve near the range 0 to 1 at its start: a curve starting in the upper half
        // gets a slope of 0 to -2, one in the lower half 0 to 1. With all three random numbers at
        // 32767, b is 1, a is -2 and c is 2, so the curve goes from 1 through 0.5 at t = 0.5 back
        // to 1, all above the Y minimum.
        if (b >= 0.5) a *= -2.0;
        const double c = 2.0 * r3 / 32767.0;
        const double ymin = axisOf(*p).scale().minValue();
        for (int k = 0; k < kSampleCurvePoints; ++k) {
            const double t = 0.01 * k;
            ys[static_cast<std::size_t>(k)] = static_cast<float>((c * t + a) * t + b + ymin);
        }
        p->copyX(xs);
        p->copyY(ys);
    }
}

} // namespace korvex::charts
