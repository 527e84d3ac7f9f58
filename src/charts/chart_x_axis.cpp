// CChartDrawer: the X axis of the Graph and the Scope.
#include "charts/axis_geometry.h"
#include "charts/chart_drawer.h"
#include "charts/outside_band.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace korvex::charts {

using namespace gfx;

// Works from plotRect_ as DrawYAxes leaves it, so the Y axes have to be laid out first. It only
// reads the rectangle; the room above and below was already set aside by layOutVerticalMargins.
void CChartDrawer::DrawXAxis(Surface& surface, const Rect& area) {
    if (!xAxis_ || !xAxis_->visible()) return;
    const CAxis& axis = *xAxis_;
    const bool top = axis.onLowSide();
    const bool bottom = axis.onHighSide();
    const objects::CLinearScale& scale = axis.scale();
    const bool inverted = scale.inverted();
    const int intervals = tickIntervals(axis);
    const int level = surface.save();

    selectLabelFont(surface, axis);
    // Tick columns: tick 0 at the left (the right when inverted).
    const double step =
        plotRect_.width() / static_cast<double>(intervals) * (inverted ? -1.0 : 1.0);
    const double origin = inverted ? plotRect_.right : plotRect_.left;
    auto tickColumn = [&](int i) { return origin + i * step; };

    // Where ticks stand closer than a pixel, labels keep the widest end label's width apart.
    const int labelWidth = objects::denserThanPixels(step)
                               ? std::max(surface.getTextExtent(tickLabelAt(axis, 0)).cx,
                                          surface.getTextExtent(tickLabelAt(axis, intervals)).cx)
                               : 0;
    forEachTickLabel(axis, step, labelWidth, [&](int i, const std::string& text) {
        const int x = objects::tickPixel(tickColumn(i));
        // The two end labels are aligned inwards so that they don't stick out past the plot:
        // normally tick 0 starts at the left edge and the last label ends at the right edge, and
        // inversion swaps the two.
        unsigned align = DT_CENTER;
        if (i == 0) align = inverted ? DT_RIGHT : DT_LEFT;
        if (i == intervals) align = inverted ? DT_LEFT : DT_RIGHT;
        // The box is only an anchor, 4 pixels wide around the tick column; DT_NOCLIP lets the text
        // run beyond it.
        const Rect box{x - 2, area.top, x + 2, area.bottom};
        if (top) surface.drawText(text, box, align | DT_SINGLELINE | DT_NOCLIP);
        if (bottom) surface.drawText(text, box, align | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
    });

    const int t = std::abs(surface.getTextMetrics().height);
    // The strip reaches 4 pixels past the plot and, on a side that has the axis, one text height
    // more. With plotRect_.top at 40 and t at 16, strip.top is 20.
    Rect strip = plotRect_.inflate(0, 4);
    if (top) strip.top -= t;
    if (bottom) strip.bottom += t;
    // The area kept free of paint: the plot with a 4 pixel margin. On a side without the axis it
    // runs on to the edge of the area, so nothing appears there.
    const Rect hidden{area.left - 4, top ? plotRect_.top - 4 : area.top, area.right + 4,
                      bottom ? plotRect_.bottom + 4 : area.bottom};
    OutsideBand strips(surface, hidden);
    strips.fillRect(strip, createSolidBrush(translateColor(scale.normalColor())));

    surface.selectPen(createPen(PS_SOLID, 1, 0));
    auto axisLines = [&](int left, int right) {
        if (top) strips.line({left, strip.top}, {right, strip.top});
        if (bottom) strips.line({left, strip.bottom}, {right, strip.bottom});
    };
    axisLines(strip.left, strip.right);

    const int width = plotRect_.width();
    // The low zone sits at the minimum's end of the strip. A length of 50 covers the leftmost 50
    // pixels, or the rightmost 50 when the scale is inverted.
    if (const double length = lowAlarmZoneLength(scale, width); length > 0.0) {
        const Rect zone = inverted ? Rect{static_cast<int>(plotRect_.right - length), strip.top,
                                          plotRect_.right, strip.bottom}
                                   : Rect{plotRect_.left, strip.top,
                                          static_cast<int>(plotRect_.left + length), strip.bottom};
        strips.fillRect(zone, createSolidBrush(translateColor(scale.lowAlarmColor())));
        // The fill runs over the strip's outer line, so that stretch is drawn again with the black
        // pen, which is still selected.
        axisLines(zone.left, zone.right);
    }
    // Lies at the opposite end from the low zone and is painted after it, so it wins where the two
    // overlap.
    if (const double length = highAlarmZoneLength(scale, width); length > 0.0) {
        const Rect zone = inverted ? Rect{plotRect_.left, strip.top,
                                          static_cast<int>(plotRect_.left + length), strip.bottom}
                                   : Rect{static_cast<int>(plotRect_.right - length), strip.top,
                                          plotRect_.right, strip.bottom};
        strips.fillRect(zone, createSolidBrush(translateColor(scale.highAlarmColor())));
        axisLines(zone.left, zone.right);
    }

    const objects::CMajorTick& major = axis.majorTick();
    surface.selectPen(createPen(PS_SOLID, major.penWidth(), translateColor(major.penColor())));
    // The tick lines of each kind go to the surface in one batch.
    std::vector<LineSegment> ticks;
    // One segment crosses the whole strip, plot included; the band cuts out the middle, so the
    // same line serves both the top and the bottom side.
    const auto tickLine = [&](int x) { ticks.push_back({{x, strip.top}, {x, strip.bottom}}); };
    drawTickPixels(origin, step, 0, intervals, tickLine);
    strips.lines(ticks);

    const objects::CMinorTick& minor = axis.minorTick();
    if (const int count = minor.numOfTicks(); count != 0) {
        // Minor ticks reach half as far as major ones.
        surface.selectClipRegion(nullptr);
        // Hides half a text height more than the first band. With t at 16 the strip starts 20
        // pixels above the plot and this band 12 above it, leaving 8 pixels of minor tick against
        // 16 for a major one.
        OutsideBand halfStrips(surface, {area.left, plotRect_.top - t / 2 - 4, area.right,
                                         plotRect_.bottom + t / 2 + 4});
        surface.selectPen(createPen(PS_SOLID, minor.penWidth(), translateColor(minor.penColor())));
        ticks.clear();
        drawMinorTickPixels(origin, step, intervals, count, scale.log(), tickLine);
        halfStrips.lines(ticks);
    }
    surface.restore(level);
}

} // namespace korvex::charts
