// CChartDrawer: the layout of the plot rectangle and the Y axes.
#include "charts/axis_geometry.h"
#include "charts/chart_drawer.h"
#include "charts/outside_band.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "objects/value_text.h"

#include <algorithm>
#include <vector>

namespace korvex::charts {

using namespace gfx;

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a multi-byte character
// counts once: a degree sign is two bytes but adds 1.
std::size_t codePointCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Width of the label column and of the scale strip (the text height) of a Y axis.
struct LabelColumn {
    int width = 0;
    int strip = 0;
};

// Needs the axis's label font selected in the surface beforehand, as all sizes are taken with the
// current font.
LabelColumn measureLabelColumn(const Surface& surface, const CAxis& axis) {
    const objects::CLinearScale& scale = axis.scale();
    const objects::CMajorTick& major = axis.majorTick();
    const std::string minText =
        objects::tickLabelText(scale.minValue(), major.labelPrecision(), major.labelUnit(), {});
    const std::string maxText =
        objects::tickLabelText(scale.maxValue(), major.labelPrecision(), major.labelUnit(), {});
    // Only the text with more code points is measured; on a tie it is the maximum's.
    const std::string& longer =
        codePointCount(minText) > codePointCount(maxText) ? minText : maxText;
    Size extent = surface.getTextExtent(longer);
    LabelColumn column{extent.cx, extent.cy};
    // Ticks run from 0 to intervals inclusive, one more than there are intervals. Testing
    // anyText() in the condition ends the loop at once for an axis without custom labels.
    for (int i = 0; major.customLabels().anyText() && i <= tickIntervals(axis); ++i) {
        const auto custom = major.customLabel(i);
        if (!custom) continue;
        // Measured after the cut, so the part of an overlong label beyond the limit doesn't widen
        // the column.
        extent =
            surface.getTextExtent(objects::cutToCodePoints(*custom, objects::kMaxLabelTextLength));
        column.width = std::max(column.width, extent.cx);
        column.strip = extent.cy;
    }
    return column;
}

} // namespace

// Takes the room for labels off the top and bottom of plotRect_, which must equal the area on
// entry. Half the tallest Y label is kept at both ends, because a label at an end tick sticks out
// by about half its height.
void CChartDrawer::layOutVerticalMargins(const Rect& area) {
    int m = 0;
    for (const Ref<CAxis>& axis : yAxes_)
        if (axis && axis->visible()) m = std::max(m, labelTextHeight(*axis));
    const int h = m / 2;
    int top = h;
    int bottom = h;
    if (xAxis_ && xAxis_->visible()) {
        // Two text heights: one for the row of labels and one for the coloured strip that
        // DrawXAxis paints. With all labels 16 high and the X axis on the low side, the top margin
        // is 32 + 4 and the bottom one 8 + 4.
        const int room = std::max(2 * labelTextHeight(*xAxis_), h);
        switch (xAxis_->position()) {
        case CAxis::kPositionLow:
            top = room;
            break;
        case CAxis::kPositionHigh:
            bottom = room;
            break;
        default:
            top = bottom = room;
            break;
        }
    }
    plotRect_.top += top + 4;
    plotRect_.bottom -= bottom + 4;
    // Where the margins don't fit, they are given up altogether: margins of 36 and 12 in an area
    // 40 high would cross, so the plot takes the whole area.
    if (plotRect_.top > plotRect_.bottom) plotRect_ = area;
}

// Computes plotRect_ afresh on each call. The vertical margins come first because the tick rows
// depend on them; then each visible axis takes its columns off what the previous one left, so the
// first in yAxes_ ends up outermost.
void CChartDrawer::DrawYAxes(Surface& surface, const Rect& area) {
    plotRect_ = area;
    layOutVerticalMargins(area);
    for (const Ref<CAxis>& axis : yAxes_) {
        if (!axis || !axis->visible()) continue;
        if (!drawYAxis(surface, area, *axis)) break;
    }
}

// Draws one axis at the current edges of plotRect_ and then moves those edges inwards. False means
// that no width was left, and DrawYAxes then skips the remaining axes.
bool CChartDrawer::drawYAxis(Surface& surface, const Rect& area, const CAxis& axis) {
    const bool left = axis.onLowSide();
    const bool right = axis.onHighSide();
    const objects::CLinearScale& scale = axis.scale();
    const int intervals = tickIntervals(axis);
    const int level = surface.save();

    selectLabelFont(surface, axis);
    const LabelColumn column = measureLabelColumn(surface, axis);
    const int w = column.width;
    const int s = column.strip;

    // Tick rows: tick 0 at the bottom (the top when inverted).
    const double step =
        plotRect_.height() / static_cast<double>(intervals) * (scale.inverted() ? 1.0 : -1.0);
    const double origin = scale.inverted() ? plotRect_.top : plotRect_.bottom;
    auto tickRow = [&](int i) { return origin + i * step; };

    // Has to come before plotRect_ is narrowed, as the labels are placed in the outermost w
    // pixels.
    forEachTickLabel(axis, step, s, [&](int i, const std::string& label) {
        const int y = objects::tickPixel(tickRow(i));
        if (left)
            surface.drawText(label, Rect{plotRect_.left, y - 2, plotRect_.left + w, y},
                             DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        if (right)
            surface.drawText(label, Rect{plotRect_.right - w, y - 2, plotRect_.right, y},
                             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    });
    // From here until the strips are taken off below, plotRect_ covers the plot and its scale
    // strips together.
    if (left) plotRect_.left += w;
    if (right) plotRect_.right -= w;

    // Only the strips beside the plot receive paint from here on.
    OutsideBand strips(surface, {plotRect_.left + (left ? s : 0), area.top,
                                 plotRect_.right - (right ? s : 0), area.bottom});
    // Fills the full rectangle, but the band lets only the strips through.
    strips.fillRect(plotRect_, createSolidBrush(translateColor(scale.normalColor())));

    surface.selectPen(createPen(PS_SOLID, 1, 0));
    auto axisLines = [&](int top, int bottom) {
        if (left) strips.line({plotRect_.left, top}, {plotRect_.left, bottom});
        if (right) strips.line({plotRect_.right, top}, {plotRect_.right, bottom});
    };
    axisLines(plotRect_.top, plotRect_.bottom);

    const int height = plotRect_.height();
    // The low zone grows from the minimum's end: in a plot 200 high, a length of 50 covers the
    // bottom 50 rows, or the top 50 when inverted.
    if (const double length = lowAlarmZoneLength(scale, height); length > 0.0) {
        const Rect zone = scale.inverted()
                              ? Rect{plotRect_.left, plotRect_.top, plotRect_.right,
                                     static_cast<int>(plotRect_.top + length)}
                              : Rect{plotRect_.left, static_cast<int>(plotRect_.bottom - length),
                                     plotRect_.right, plotRect_.bottom};
        strips.fillRect(zone, createSolidBrush(translateColor(scale.lowAlarmColor())));
        // Repeats the edge lines beside the zone, since the fill has painted over the left one.
        axisLines(zone.top, zone.bottom);
    }
    if (const double length = highAlarmZoneLength(scale, height); length > 0.0) {
        const Rect zone = scale.inverted()
                              ? Rect{plotRect_.left, static_cast<int>(plotRect_.bottom - length),
                                     plotRect_.right, plotRect_.bottom}
                              : Rect{plotRect_.left, plotRect_.top, plotRect_.right,
                                     static_cast<int>(plotRect_.top + length)};
        strips.fillRect(zone, createSolidBrush(translateColor(scale.highAlarmColor())));
        axisLines(zone.top, zone.bottom);
    }

    const objects::CMajorTick& major = axis.majorTick();
    surface.selectPen(createPen(PS_SOLID, major.penWidth(), translateColor(major.penColor())));
    // The tick lines of each kind go to the surface in one batch.
    std::vector<LineSegment> ticks;
    // Runs from edge to edge; the band hides the part over the plot, so one segment makes the tick
    // on both sides.
    const auto tickLine = [&](int y) {
        ticks.push_back({{plotRect_.left, y}, {plotRect_.right, y}});
    };
    drawTickPixels(origin, step, 0, intervals, tickLine);
    strips.lines(ticks);

    const objects::CMinorTick& minor = axis.minorTick();
    if (const int count = minor.numOfTicks(); count != 0) {
        // Minor ticks reach half as far into the strip as major ones.
        surface.selectClipRegion(nullptr);
        // With s at 16 only the outer 8 pixels of each strip stay open, against 16 for the major
        // ticks.
        OutsideBand halfStrips(surface, {plotRect_.left + (left ? s / 2 : 0), area.top,
                                         plotRect_.right - (right ? s / 2 : 0), area.bottom});
        surface.selectPen(createPen(PS_SOLID, minor.penWidth(), translateColor(minor.penColor())));
        ticks.clear();
        drawMinorTickPixels(origin, step, intervals, count, scale.log(), tickLine);
        halfStrips.lines(ticks);
    }

    // Takes off the strip and a gap of 4 pixels. With w at 30 and s at 16, the left edge moves
    // from 0 to 30 and then to 50.
    if (left) plotRect_.left += s + 4;
    if (right) plotRect_.right -= s + 4;
    // Drops this axis's font, pen and clipping, so the next axis starts from the surface as it
    // was.
    surface.restore(level);

    // Only the horizontal edges go back to the area; the vertical margins stay. Equal edges still
    // count as success.
    if (plotRect_.left > plotRect_.right) {
        plotRect_.left = area.left;
        plotRect_.right = area.right;
        return false;
    }
    return true;
}

} // namespace korvex::charts
