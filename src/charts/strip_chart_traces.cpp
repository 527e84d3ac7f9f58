// CStripChartCtrl: the paint frame's strip area and the scrolling traces with their X grid.
#include "charts/axis_geometry.h"
#include "charts/strip_chart.h"
#include "charts/strip_chart_time_base.h"
#include "charts/strip_cursor.h"
#include "charts/trace_mapping.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "objects/tick_pixels.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace korvex::charts {

using namespace gfx;

namespace {

int roundedColumn(double x) {
    return static_cast<int>(std::lround(x));
}

} // namespace

// Stores the origin and the strip area before the base class draws, because DrawXAxis() and
// DrawTraces() work from stripArea_ while painting_ is set.
void CStripChartCtrl::drawContent(Surface& memory, const Rect& content, const Rect& bounds) {
    // The StripChart's chart area is 4 pixels in from the edges (the frame gives 2), kept from
    // crossing itself.
    Rect area = content.inflate(-2, -2);
    area.bottom = std::max(area.bottom, area.top);
    area.right = std::max(area.right, area.left);
    paintOrigin_ = {bounds.left, bounds.top};
    stripArea_ = area;
    painting_ = true;
    // Clears the flag even when drawing throws. Left set, a later direct redraw would use
    // stripArea_ instead of the rectangle it was given.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{painting_};
    SampledChartControl::drawContent(memory, area, bounds);
    // The same 4-pixel inset as the focus rectangle that DrawTraces() draws.
    setFocusRect(plotRectOnWindow().inflate(-4, -4));
}

// Uses the right edge offset and start index that the drawing uses, so the cursor follows the
// picture shown in both modes.
CursorMeasurement CStripChartCtrl::measureCursor(Point point, bool buttonDown) {
    return measureStripCursor({*this, plotRectOnWindow(), xSpacing(), historyMode_,
                               rightEdgeOffset(), traceStartIndex(), ring_.length(), wiredMode()},
                              point, buttonDown);
}

// Shifts the plot rectangle by the distance between the stored strip and `area`. In a paint the
// two are the same and nothing moves; a direct redraw may place the strip elsewhere on its
// surface.
Rect CStripChartCtrl::plotRectIn(const Rect& area) const {
    return plotRect().offset(area.left - stripArea_.left, area.top - stripArea_.top);
}

// Draws from back to front: background and Y grids, the moving X grid, the traces, then the frame
// and focus rectangle over them. Alarm hits are gathered while the traces are drawn and evaluated
// once after the last plot.
void CStripChartCtrl::DrawTraces(Surface& surface, const Rect& area) {
    // Alarm events may reach sinks that release the control.
    automation::Ref<automation::Dispatch> self(this);
    const Rect strip = painting_ ? stripArea_ : area;
    const Rect frame = plotRectIn(strip);
    const int level = surface.save();
    surface.selectClipRegion(Region::rect(frame));
    const Rect rect = frame.inflate(-2, 0);

    {
        // Background and Y grids; the X grid scrolls with the data and is drawn next.
        std::swap(xAxis_, gridlessXAxis_);
        struct Restore {
            Ref<CAxis>& a;
            Ref<CAxis>& b;
            ~Restore() { std::swap(a, b); }
        } restore{xAxis_, gridlessXAxis_};
        DrawPlotArea(surface, rect);
    }
    if (xAxis()->visible()) drawTimeGrid(surface, rect);

    std::int32_t start = traceStartIndex();
    std::int32_t count =
        historyMode_ ? static_cast<std::int32_t>(historyScrollInfo().page) : ring_.visibleCount();
    // A live trace needs two values to make a line.
    if (!historyMode_ && count < 2) count = 0;
    // More steps than the ring has positions would go round it and draw values twice.
    count = std::min(count, ring_.length());
    const bool examine = examinesAlarms();
    alarm().clearHits();
    if (count > 0 && start >= 0 && start < ring_.length()) {
        for (const Ref<CPlot>& p : plots_) {
            if (!p->visible()) continue;
            // History reads the ordered snapshot, so values still arriving in the Y ring leave the
            // frozen picture alone.
            const std::span<const float> values = historyMode_ ? p->xBuffer() : p->yBuffer();
            // The indices below assume a buffer of exactly the ring's length; a plot without a
            // ring or a snapshot is passed over.
            if (values.size() != static_cast<std::size_t>(ring_.length())) continue;
            drawStripTrace(surface, rect, *p, values, start, count, examine);
        }
    }
    if (examine) evaluateChartAlarms();
    // Disarmed after the drawing, whether or not values were examined; setData() arms it for new
    // data when the control input is not wired.
    alarm().disarm();

    surface.restore(level);
    surface.drawEdge(frame, EDGE_SUNKEN, BF_RECT);
    if (windowHasFocus()) surface.drawFocusRect(frame.inflate(-4, -4));
}

// Walks back from the value at the right edge to older ones. Both branches compute the same
// columns, so examining alarms does not move the trace; they differ only in handing over single
// points or slices.
void CStripChartCtrl::drawStripTrace(Surface& surface, const Rect& rect, const CPlot& plot,
                                     std::span<const float> values, std::int32_t start,
                                     std::int32_t count, bool examine) {
    const CAxis& yAxis = axisOf(plot);
    const TraceMapping yMap = TraceMapping::vertical(yAxis.scale(), rect);
    TraceStroke stroke(surface, plot, yAxis.scale().inverted() ? rect.top : rect.bottom);
    const double range = xRange();
    // Pixels per value: 400 pixels for a range of 10 at spacing 0.1 give 4. An empty range gives 0
    // and puts the values in one column.
    const double step = range > 0.0 ? rect.width() / range * xSpacing() : 0.0;
    // The newest value at the right edge, each older one a step further left. The edge itself
    // is the inner line of the sunken frame, so a value there is drawn in the last column
    // inside it.
    double x = rect.right;
    std::int32_t index = start;
    // Alarms look at values one by one, so this branch does not batch. The newest value, k = 0, is
    // drawn but not examined.
    if (examine) {
        for (std::int32_t k = 0; k < count; ++k) {
            const float value = values[static_cast<std::size_t>(index)];
            const int column = std::min(static_cast<int>(x), rect.right - 1);
            stroke.add({column, yMap.map(value)});
            if (k > 0) examineAlarmValue(value);
            // x keeps its fraction and is cut to a pixel only for drawing, so rounding errors do
            // not add up along the trace.
            x -= step;
            index = ring_.previous(index);
        }
        return;
    }
    // A slice at a time: the values newest first and their columns, then the stroke.
    constexpr std::int32_t kSlice = 512;
    // Fixed arrays spare an allocation on each redraw. x, index and the stroke carry on from slice
    // to slice: 1200 values go out as 512, 512 and 176.
    float newestFirst[kSlice];
    int columns[kSlice];
    for (std::int32_t k = 0; k < count; k += kSlice) {
        const std::int32_t slice = std::min(kSlice, count - k);
        for (std::int32_t i = 0; i < slice; ++i) {
            newestFirst[i] = values[static_cast<std::size_t>(index)];
            columns[i] = std::min(static_cast<int>(x), rect.right - 1);
            x -= step;
            index = ring_.previous(index);
        }
        stroke.add(columns, std::span<const float>(newestFirst, static_cast<std::size_t>(slice)),
                   yMap);
    }
}

// Uses the same anchor as the axis labels, with the plot's edges, so grid lines and labels move
// together. Lines beyond the plot are cut off by the clip region that DrawTraces() has set.
void CStripChartCtrl::drawTimeGrid(Surface& surface, const Rect& rect) const {
    const CAxis& axis = *xAxis();
    const objects::CLinearScale& scale = axis.scale();
    const int intervals = tickIntervals(axis);
    const int minor = minorTickCount(axis);
    const TimeGrid grid = anchorTimeGrid(rightEdgeOffset(), scale.minValue(), xRange(), rect.left,
                                         rect.right, intervals);
    // A step of 0 means there is no usable grid.
    if (!(grid.columnStep > 0.0)) return;
    const Pen previous = surface.pen();
    // The lines of each kind go to the surface in one batch.
    std::vector<LineSegment> segments;
    const auto gridLine = [&](int x) { segments.push_back({{x, rect.top}, {x, rect.bottom}}); };
    if (axis.showMajorGrid()) {
        const objects::CMajorTick& tick = axis.majorTick();
        surface.selectPen(
            createPen(tick.penStyle(), tick.penWidth(), translateColor(tick.penColor())));
        // The first column may lie left of the plot, so intervals + 1 lines are needed: from -20
        // in steps of 40, the sixth stands at 180 of 200. Lines denser than pixels are passed as
        // one span instead of one by one.
        objects::TickPixels lines(gridLine);
        if (objects::denserThanPixels(grid.columnStep))
            lines.run(roundedColumn(grid.column),
                      roundedColumn(grid.column + intervals * grid.columnStep));
        else
            for (int i = 0; i <= intervals; ++i)
                lines.at(roundedColumn(grid.column + i * grid.columnStep));
        surface.drawSegments(segments);
        // Without this the major lines would be drawn again with the minor pen.
        segments.clear();
    }
    if (axis.showMinorGrid() && minor > 0) {
        const objects::CMinorTick& tick = axis.minorTick();
        surface.selectPen(
            createPen(tick.penStyle(), tick.penWidth(), translateColor(tick.penColor())));
        // Minor ticks divide an interval into one part more than their number: 4 ticks in 40
        // pixels stand 8 apart.
        const double minorStep = grid.columnStep / (minor + 1);
        const auto at = [&](int i, int k) {
            return grid.column + i * grid.columnStep + k * minorStep;
        };
        objects::TickPixels lines(gridLine);
        if (objects::denserThanPixels(grid.columnStep))
            lines.run(roundedColumn(at(0, 1)), roundedColumn(at(intervals, minor)));
        else
            for (int i = 0; i <= intervals; ++i)
                lines.spaced(
                    minor, [&](int k) { return at(i, k); }, &roundedColumn);
        surface.drawSegments(segments);
    }
    // The caller's pen goes back, as this method does not save the surface state.
    surface.selectPen(previous);
}

} // namespace korvex::charts
