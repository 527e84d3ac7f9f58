// CStripChartCtrl: the running time axis, whose labels and ticks move with the data.
#include "charts/axis_geometry.h"
#include "charts/strip_chart.h"
#include "charts/strip_chart_time_base.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "objects/value_text.h"

#include <cmath>

namespace korvex::charts {

using namespace gfx;

namespace {

void drawVerticalLine(Surface& surface, int x, int top, int bottom) {
    surface.moveTo(x, top);
    surface.lineTo(x, bottom);
}

int roundedColumn(double x) {
    return static_cast<int>(std::lround(x));
}

} // namespace

// Clears the bands above and below the plot, then walks the grid from its first column to the
// right edge, drawing label, major tick and minor ticks for each interval. It serves both full
// paints and direct redraws of the strip.
void CStripChartCtrl::DrawXAxis(Surface& surface, const Rect& area) {
    // In a paint the drawer passes the chart area: the strip is its part above and below the
    // plot rectangle, kept for the direct redraws.
    if (painting_) stripArea_ = {plotRect().left, area.top, plotRect().right, area.bottom};
    const Rect strip = painting_ ? stripArea_ : area;
    const CAxis& axis = *xAxis();
    // stripArea_ is already set here, so DrawTraces() has the right strip even when the axis is
    // hidden.
    if (!axis.visible() || strip.empty()) return;
    const bool top = axis.onLowSide();
    const bool bottom = axis.onHighSide();
    const int level = surface.save();
    surface.setBkMode(TRANSPARENT);
    surface.selectClipRegion(Region::rect(strip));

    // Clear the label bands; the plot and the 4 pixels around it are the traces'.
    const Rect plot = plotRectIn(strip);
    // On a side without labels the excluded rectangle reaches the strip's edge, so that band is
    // neither cleared nor drawn on.
    surface.excludeClipRect({strip.left, top ? plot.top - 4 : strip.top, strip.right,
                             bottom ? plot.bottom + 4 : strip.bottom});
    surface.fillRect(strip, createSolidBrush(translateColor(backColor())));

    // The same inset as the traces use, which puts labels and grid lines on the same columns.
    const Rect a = strip.inflate(-2, 0);
    const int intervals = tickIntervals(axis);
    const objects::CLinearScale& scale = axis.scale();
    const double range = xRange();
    const TimeGrid grid =
        anchorTimeGrid(rightEdgeOffset(), scale.minValue(), range, a.left, a.right, intervals);
    // Intervals of a pixel or less leave no room for labels, and a step of 0 would keep the loop
    // below from ending. The bands have been cleared by then.
    if (!(grid.columnStep > 1.0)) {
        surface.restore(level);
        return;
    }

    selectLabelFont(surface, axis);
    const int textHeight = std::abs(surface.getTextMetrics().height);
    const objects::CMajorTick& major = axis.majorTick();
    const objects::CMinorTick& minorTick = axis.minorTick();
    const int minor = minorTick.numOfTicks();
    const Pen majorPen = createPen(PS_SOLID, major.penWidth(), translateColor(major.penColor()));
    const Pen minorPen =
        createPen(PS_SOLID, minorTick.penWidth(), translateColor(minorTick.penColor()));
    const double minorStep = grid.columnStep / (minor + 1);

    double value = grid.value;
    for (double x = grid.column; std::lround(x) <= a.right; x += grid.columnStep) {
        const int column = static_cast<int>(std::lround(x));
        // A value that stepping left and right again left a rounding error beside 0 shows 0.
        const double shown = std::abs(value) < 1e-9 * range ? 0.0 : value;
        const std::string text =
            objects::formatValueText(shown, major.labelPrecision(), major.labelUnit());
        // Advanced here rather than at the end, because the `continue` below skips the rest when
        // there are no minor ticks.
        value += grid.valueStep;
        // Text that would cross an edge is aligned away from it: at column 10 with half width 15
        // and left edge 2, it would start at -5, so it starts at the column instead.
        const int half = surface.getTextExtent(text).cx / 2;
        unsigned align = DT_CENTER;
        if (column - half < a.left)
            align = DT_LEFT;
        else if (column + half > a.right)
            align = DT_RIGHT;
        // The box has no width, so the column is the anchor that the text starts at, centres on or
        // ends at; DT_NOCLIP lets it run out of the box.
        Rect box{column, a.top, column, a.bottom};
        if (top) surface.drawText(text, box, align | DT_SINGLELINE | DT_NOCLIP);
        if (bottom) surface.drawText(text, box, align | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);

        surface.selectPen(majorPen);
        // One line spans both bands, starting a text height in to clear the labels. The excluded
        // plot hides its middle, leaving a tick on each labelled side.
        drawVerticalLine(surface, column, a.top + textHeight, a.bottom - textHeight);
        if (minor == 0) continue;
        surface.selectPen(minorPen);
        // Minor ticks begin half a text height further in, which makes them shorter than the major
        // ones.
        objects::TickPixels minorTicks([&](int c) {
            drawVerticalLine(surface, c, a.top + textHeight + textHeight / 2,
                             a.bottom - textHeight - textHeight / 2);
        });
        minorTicks.spaced(minor, [&](int k) { return x + k * minorStep; }, &roundedColumn);
    }
    // Brings back the caller's clip region, font, pen and background mode together.
    surface.restore(level);
}

} // namespace korvex::charts
