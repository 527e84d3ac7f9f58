// CChartDrawer: the plot background and the grid lines (each grid pixel line drawn once, so
// the cost follows the pixels, not the tick counts; the lines of a kind in one batch).
#include "charts/axis_geometry.h"
#include "charts/chart_drawer.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"

#include <vector>

namespace korvex::charts {

using namespace gfx;

namespace {

// Grid lines take the tick object's pen style (a dotted grid is possible) in a system colour.
template <class Tick> Pen gridPen(const Tick& tick, int sysColorIndex) {
    // Both the style and the width come from the tick object, so restyling an axis's ticks
    // restyles its grid too; only the colour is chosen by the caller.
    return createPen(tick.penStyle(), tick.penWidth(), sysColor(sysColorIndex));
}

} // namespace

void CChartDrawer::DrawPlotArea(Surface& surface, const Rect& rect) {
    const Color background = translateColor(plotBackground_);
    surface.fillRect(rect, createSolidBrush(background));
    // Set before save(), so the restore() at the end leaves this background colour selected for
    // whatever is drawn next.
    surface.setBkColor(background);
    const int level = surface.save();
    // The order decides what shows where lines cross: minor X lines go down first, then the Y
    // grids, and the major X lines last, on top of both.
    drawXMinorGrid(surface, rect);
    for (const Ref<CAxis>& axis : yAxes_)
        if (axis && axis->visible()) drawYGrid(surface, rect, *axis);
    drawXMajorGrid(surface, rect);
    surface.restore(level);
}

void CChartDrawer::drawXMinorGrid(Surface& surface, const Rect& rect) const {
    if (!xAxis_ || !xAxis_->visible() || !xAxis_->showMinorGrid()) return;
    const int count = minorTickCount(*xAxis_);
    if (count == 0) return;
    const bool inverted = xAxis_->scale().inverted();
    const int intervals = tickIntervals(*xAxis_);
    // The sign carries the direction: a 200 pixel wide plot with 5 intervals steps +40 from the
    // left edge, or -40 from the right edge when inverted.
    const double step = rect.width() / static_cast<double>(intervals) * (inverted ? -1.0 : 1.0);
    const double origin = inverted ? rect.right : rect.left;
    surface.selectPen(gridPen(xAxis_->minorTick(), COLOR_BTNFACE));
    std::vector<LineSegment> lines;
    drawMinorTickPixels(origin, step, intervals, count, xAxis_->scale().log(), [&](int x) {
        lines.push_back({{x, rect.top}, {x, rect.bottom}});
    });
    surface.drawSegments(lines);
}

void CChartDrawer::drawYGrid(Surface& surface, const Rect& rect, const CAxis& axis) const {
    const int intervals = tickIntervals(axis);
    const int count = minorTickCount(axis);
    std::vector<LineSegment> lines;
    // Captures lines by reference, so the minor and the major pass fill the same vector.
    const auto gridLine = [&](int y) { lines.push_back({{rect.left, y}, {rect.right, y}}); };
    if (axis.showMinorGrid() && count != 0) {
        const bool inverted = axis.scale().inverted();
        // The signs are the reverse of the X axis because pixel rows grow downwards: a normal axis
        // starts at the bottom and steps up.
        const double step =
            rect.height() / static_cast<double>(intervals) * (inverted ? 1.0 : -1.0);
        const double origin = inverted ? rect.top : rect.bottom;
        surface.selectPen(gridPen(axis.minorTick(), COLOR_BTNFACE));
        drawMinorTickPixels(origin, step, intervals, count, axis.scale().log(), gridLine);
        surface.drawSegments(lines);
    }
    const int major = majorTickCount(axis);
    if (axis.showMajorGrid() && major != 0) {
        // Inversion plays no part here, since evenly spaced lines fall on the same rows counted
        // from either end. The 1.0 keeps the division fractional.
        const double step = rect.height() / (major + 1.0);
        surface.selectPen(gridPen(axis.majorTick(), COLOR_BTNSHADOW));
        // Without this the minor lines would be drawn a second time, in the major pen.
        lines.clear();
        drawTickPixels(rect.top, step, 1, major, gridLine);
        surface.drawSegments(lines);
    }
}

void CChartDrawer::drawXMajorGrid(Surface& surface, const Rect& rect) const {
    if (!xAxis_ || !xAxis_->visible() || !xAxis_->showMajorGrid()) return;
    const int major = majorTickCount(*xAxis_);
    if (major == 0) return;
    const double step = rect.width() / (major + 1.0);
    surface.selectPen(gridPen(xAxis_->majorTick(), COLOR_BTNSHADOW));
    std::vector<LineSegment> lines;
    // Runs from 1 to major, so the plot's edges get no line: 200 pixels with 4 major ticks gives
    // offsets 40, 80, 120 and 160.
    drawTickPixels(rect.left, step, 1, major, [&](int x) {
        lines.push_back({{x, rect.top}, {x, rect.bottom}});
    });
    surface.drawSegments(lines);
}

} // namespace korvex::charts
