// The tick side of the linear renderer: the zone band with its low and high alarm zones, the
// evenly spaced major ticks and the minor ticks between them (at decade positions on a
// logarithmic scale).
#include "objects/linear_scale_drawer.h"

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "objects/linear_scale.h"
#include "objects/major_tick.h"
#include "objects/minor_tick.h"
#include "objects/tick_pixels.h"

#include <algorithm>
#include <cmath>

namespace korvex::objects {

using namespace gfx;

// One extent and length serve all three steps, which keeps the band, major ticks and minor ticks
// aligned.
void CLinearScaleDrawer::drawTicks(Surface& surface) {
    const Rect r = tickExtent();
    const int length = vertical_ ? r.bottom - r.top : r.right - r.left;
    const Pen previous = surface.selectPen(createPen(PS_SOLID, boundMajorTicks().penWidth(),
                                                     translateColor(boundMajorTicks().penColor())));
    // The band goes first because the ticks are drawn across the same strip and a later fill would
    // cover them.
    drawZoneBand(surface, r, length);
    drawMajorTicks(surface, r, length);
    drawMinorTicks(surface, r, length);
    // Restores the caller's pen even when drawMinorTicks has put its own in place of the major
    // one.
    surface.selectPen(previous);
}

// Fills the whole band in the normal colour, then paints the alarm zones over its ends, so
// whatever no alarm covers stays normal.
void CLinearScaleDrawer::drawZoneBand(Surface& surface, const Rect& r, int length) {
    const CLinearScale& scale = linearScale();
    const int fh = fontHeight_;
    const bool inverted = scale.inverted();
    const Rect band = vertical_ ? Rect{r.left - fh, r.top, r.left, r.bottom}
                                : Rect{r.left, r.top - fh, r.right, r.top};
    surface.fillRect(band, createSolidBrush(translateColor(scale.normalColor())));

    const float minV = scale.minValue(), maxV = scale.maxValue();
    const float low = scale.lowAlarmValue(), high = scale.highAlarmValue();
    // A low limit equal to the minimum leaves no low zone.
    if (low > minV) {
        // Pixels counted from the minimum end, truncated: a fraction of 0.25 over a length of 200
        // gives 50. The branches below move only the zone edge facing the middle of the scale.
        const int px = static_cast<int>(scale.fractionOf(low) * length);
        Rect zone = band;
        if (vertical_) {
            if (inverted)
                zone.bottom = r.top + px;
            else
                zone.top = r.bottom - px;
        } else {
            if (inverted)
                zone.left = r.right - px;
            else
                zone.right = r.left + px;
        }
        surface.fillRect(zone, createSolidBrush(translateColor(scale.lowAlarmColor())));
    }
    // With the limits in order, high < maxV also means minV < maxV, so the divisions below do not
    // divide by zero.
    if (high < maxV) {
        // The share of the scale above the high limit, measured from the maximum end. Linear 0 to
        // 100 with high 75 gives 0.25; logarithmic 1 to 10000 with high 100 gives 2 of 4 decades,
        // 0.5.
        const double g =
            scale.log() ? std::log10(static_cast<double>(maxV) / high) /
                              std::log10(static_cast<double>(maxV) / minV)
                        : (static_cast<double>(maxV) - high) / (static_cast<double>(maxV) - minV);
        const int px = static_cast<int>(g * length);
        Rect zone = band;
        if (vertical_) {
            if (inverted)
                zone.top = r.bottom - px;
            else
                zone.bottom = r.top + px;
        } else {
            if (inverted)
                zone.right = r.left + px;
            else
                zone.left = r.right - px;
        }
        surface.fillRect(zone, createSolidBrush(translateColor(scale.highAlarmColor())));
    }
}

// NumOfTicks excludes the two end ticks, so there are NumOfTicks + 1 intervals: 4 ticks over a
// length of 200 give a step of 40 and six marks, from 0 to 200. Inverted plays no part, as even
// spacing looks the same from either end.
void CLinearScaleDrawer::drawMajorTicks(Surface& surface, const Rect& r, int length) {
    const int fh = fontHeight_;
    const int last = boundMajorTicks().numOfTicks() + 1;
    const float step = static_cast<float>(length) / static_cast<float>(last);
    const float start = static_cast<float>(vertical_ ? r.top : r.left);
    TickPixels ticks([&](int p) {
        if (vertical_) {
            surface.moveTo(r.left - fh, p);
            surface.lineTo(r.left, p);
        } else {
            surface.moveTo(p, r.top - fh);
            surface.lineTo(p, r.top);
        }
    });
    // Past this density the span is handed over as one run instead of stepping through up to 32769
    // marks.
    if (denserThanPixels(step)) {
        ticks.run(tickPixel(start), tickPixel(start + static_cast<float>(length)));
        return;
    }
    float pos = start;
    for (int k = 0; k <= last; ++k) {
        ticks.at(tickPixel(pos));
        pos += step;
    }
}

// Runs after the major ticks and leaves its own pen selected; drawTicks restores the caller's.
// With no minor ticks it returns before touching the pen.
void CLinearScaleDrawer::drawMinorTicks(Surface& surface, const Rect& r, int length) {
    const int n = boundMinorTicks().numOfTicks();
    if (n <= 0) return;
    surface.selectPen(createPen(PS_SOLID, boundMinorTicks().penWidth(),
                                translateColor(boundMinorTicks().penColor())));
    const CLinearScale& scale = linearScale();
    const bool log = scale.log();
    const bool inverted = scale.inverted();
    const int half = fontHeight_ / 2;
    const int last = boundMajorTicks().numOfTicks() + 1;
    const float step = static_cast<float>(length) / static_cast<float>(last);
    // n ticks cut an interval into n + 1 parts: a step of 40 with n = 3 gives offsets 10, 20 and
    // 30.
    const float sub = step / static_cast<float>(n + 1);
    // On a logarithmic scale each offset is measured from the interval's lower-value end,
    // which is its bottom (vertical) or left (horizontal) end unless Inverted.
    const bool fromFarEnd = vertical_ != inverted;
    // Offset of minor tick j from the top or left of its interval. The logarithmic form treats
    // each major interval as one decade and puts tick j at j + 1 times its lower value: j = 1 with
    // a step of 100 lies at 30.1, or at 69.9 when the lower value is at the far end.
    const auto offsetOf = [&](int j) {
        if (!log) return static_cast<float>(j) * sub;
        const float decade = static_cast<float>(std::log10(j + 1.0));
        return (fromFarEnd ? 1.0f - decade : decade) * step;
    };
    TickPixels ticks([&](int p) {
        if (vertical_) {
            surface.moveTo(r.left - half, p);
            surface.lineTo(r.left, p);
        } else {
            surface.moveTo(p, r.top);
            surface.lineTo(p, r.top - half);
        }
    });
    const float start = static_cast<float>(vertical_ ? r.top : r.left);
    if (denserThanPixels(step)) {
        // The outermost minor ticks lie in the first and the last interval, at j = 1 or n.
        double lo = 1e300, hi = -1e300;
        // With a single interval both values of k are 0, which only repeats the same positions.
        for (const int k : {0, last - 1})
            for (const int j : {1, n}) {
                const double p = start + static_cast<float>(k) * step + offsetOf(j);
                lo = std::min(lo, p);
                hi = std::max(hi, p);
            }
        // The minimum and maximum are gathered because offsets shrink as j grows when measured
        // from the far end, so j = 1 is not always the first tick.
        ticks.run(tickPixel(lo), tickPixel(hi));
        return;
    }
    float pos = start;
    // Counts intervals, not marks, so it stops one short of the major tick loop: nothing is drawn
    // past the last major tick.
    for (int k = 0; k < last; ++k) {
        ticks.spaced(n, [&](int j) { return static_cast<double>(pos + offsetOf(j)); });
        pos += step;
    }
}

} // namespace korvex::objects
