// The layout of the circular renderer and its zone ring with the outline arcs.
#include "objects/circular_scale_drawer.h"

#include "core/gfx/region.h"
#include "core/gfx/shape_spans.h"
#include "core/gfx/surface.h"
#include "objects/circular_scale.h"
#include "objects/dial_geometry.h"

#include <algorithm>

namespace korvex::objects {

using namespace gfx;

namespace {

// Shrinks the longer side of r equally on both sides (by half the difference, truncated).
Rect squared(Rect r) {
    const int d = (r.width() - r.height()) / 2;
    if (d > 0) return r.inflate(-d, 0);
    return r.inflate(0, d);
}

// Grows r by one pixel on the right (bottom) when left + right (top + bottom) is odd, so that
// the centre is a whole pixel.
Rect evened(Rect r) {
    if ((r.left + r.right) % 2 > 0) r.right += 1;
    if ((r.top + r.bottom) % 2 > 0) r.bottom += 1;
    return r;
}

} // namespace

int CCircularScaleDrawer::angleOf(float value) const {
    const CCircularScale& scale = circularScale();
    const float v = std::clamp(value, scale.minValue(), scale.maxValue());
    const float k = static_cast<float>(scale.span()) / (scale.maxValue() - scale.minValue());
    const int offset = static_cast<int>((v - scale.minValue()) * k);
    const int a = scale.clockwise() ? scale.minAngle() - offset : scale.minAngle() + offset;
    return normalisedDegrees(a);
}

void CCircularScaleDrawer::drawScale(Surface& surface, const Rect& rc) {
    selectLabelFont();
    const bool shown = layOutValueAndIndicator(rc);
    if (!layOutCircle(rc, shown)) {
        layoutValid_ = false;
        return;
    }
    drawZoneRing(surface);
    drawOutlines(surface);
    int inner = 0;
    const int step = drawTicks(surface, inner);
    drawLabels(surface, inner, step);
    layoutValid_ = true;
}

bool CCircularScaleDrawer::layOutCircle(const Rect& rc, bool valueLineShown) {
    const int fh = fontHeight_;
    Rect r = squared(rc);
    r.top += 2 * fh;
    r.bottom -= valueLineShown ? 3 * fh : 2 * fh;
    if (r.bottom <= r.top) return false;
    r = evened(squared(r));
    const int cx = requestedCentreX_ >= 0 ? requestedCentreX_ : (r.left + r.right) / 2;
    const int cy = requestedCentreY_ >= 0 ? requestedCentreY_ : (r.top + r.bottom) / 2;
    const int radius =
        requestedRadius_ >= 0 ? requestedRadius_ : std::min(r.width(), r.height()) / 2;
    centreX_ = static_cast<std::int16_t>(cx);
    centreY_ = static_cast<std::int16_t>(cy);
    radius_ = static_cast<std::int16_t>(radius);
    circleRect_ = Rect{cx - radius, cy - radius, cx + radius, cy + radius};
    return radius_ != 0;
}

void CCircularScaleDrawer::drawZoneRing(Surface& surface) {
    const CCircularScale& scale = circularScale();
    const int fh = fontHeight_;
    const int R = radius_;
    const Rect outer = circleRect_.inflate(fh, fh);
    // Each zone is the sector of the ring it spans, painted without a clip: the ring is
    // built once instead of clipping a pie of the whole outer disc to it.
    surface.selectClipRegion(nullptr);
    const Region ring = ellipseRing(outer, circleRect_, surface.clipBox());
    const Point c2 = doubledCentre(outer);
    const Brush previousBrush = surface.brush();

    const float minV = scale.minValue(), maxV = scale.maxValue();
    const float low = scale.lowAlarmValue(), high = scale.highAlarmValue();
    const float k = static_cast<float>(scale.span()) / (maxV - minV);
    const auto e = [&](float v) { return static_cast<int>((v - minV) * k); };
    const int minAngle = scale.minAngle(), maxAngle = scale.maxAngle();
    const bool cw = scale.clockwise();
    // A Pie whose two radials coincide is the whole ellipse: a zone narrower than a degree
    // would paint the entire ring, so it is left out.
    const auto zone = [&](int a1, int a2, Color color) {
        if (normalisedDegrees(a1) == normalisedDegrees(a2)) return;
        surface.selectBrush(createSolidBrush(color));
        surface.paintRegion(sectorOf(ring, c2, pointOnDial(centre(), R + fh, a1),
                                     pointOnDial(centre(), R + fh, a2)));
    };
    if (minV < low) {
        if (cw)
            zone(minAngle - e(low), minAngle, directRgb(scale.lowAlarmColor()));
        else
            zone(minAngle, minAngle + e(low), directRgb(scale.lowAlarmColor()));
    }
    if (low < high) {
        if (cw)
            zone(minAngle - e(high), minAngle - e(low), directRgb(scale.normalColor()));
        else
            zone(minAngle + e(low), minAngle + e(high), directRgb(scale.normalColor()));
    }
    if (high < maxV) {
        if (cw)
            zone(maxAngle, minAngle - e(high), directRgb(scale.highAlarmColor()));
        else
            zone(minAngle + e(high), maxAngle, directRgb(scale.highAlarmColor()));
    }
    surface.selectBrush(previousBrush);
}

void CCircularScaleDrawer::drawOutlines(Surface& surface) {
    const CCircularScale& scale = circularScale();
    if (scale.useSysColor() || (!innerOutline_ && !outerOutline_)) return;
    const int fh = fontHeight_;
    const int a1 = scale.clockwise() ? scale.maxAngle() : scale.minAngle();
    const int a2 = scale.clockwise() ? scale.minAngle() : scale.maxAngle();
    const Pen previous = surface.selectPen(createPen(PS_SOLID, 1, 0));
    if (outerOutline_) {
        const Rect outer = circleRect_.inflate(fh, fh);
        surface.arc(outer, pointOnDial(centre(), radius_ + fh, a1),
                    pointOnDial(centre(), radius_ + fh, a2));
    }
    if (innerOutline_) {
        const Rect c = evened(circleRect_.inflate(-1, -1));
        const int ccx = (c.left + c.right) / 2, ccy = (c.top + c.bottom) / 2;
        const double r = c.height() / 2;
        // End points to the nearest pixel for positive offsets.
        const auto end = [&](int a) {
            return Point{ccx + static_cast<int>(r * cosDegrees(a) + 0.5),
                         ccy - static_cast<int>(r * sinDegrees(a) + 0.5)};
        };
        surface.arc(c, end(a1), end(a2));
    }
    surface.selectPen(previous);
}

} // namespace korvex::objects
