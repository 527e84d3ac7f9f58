// The AnalogMeter's drawing: the dial through the circular renderer, the needles of the
// visible pointers over a cleared disc, the value line, and the direct redraw of the needles
// when a pointer's value changes.
#include "gauges/analog_meter.h"

#include "core/gfx/region.h"
#include "core/gfx/shape_spans.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "gauges/window_redraw.h"
#include "objects/dial_geometry.h"

#include <array>

namespace korvex::gauges {

using namespace gfx;
using objects::pointOnDial;

void CAnalogMeterCtrl::drawContent(Surface& memory, const Rect& content, const Rect& bounds) {
    // Kept for pointerValueChanged, which draws outside a paint and needs to know where this
    // picture lies on the window.
    paintOrigin_ = {bounds.left, bounds.top};
    drawScale(memory, content);
    setFocusRect(indicatorRect().offset(bounds.left, bounds.top));
    if (layoutValid()) {
        // The focus rectangle is drawn here, over the dial but under the needles, because
        // drawsFocusInPaint returns false for this meter.
        if (windowHasFocus()) memory.drawFocusRect(indicatorRect());
        drawIndicator(memory, circleRect(), centreX(), centreY());
    }
    if (!valueRect().empty()) drawPointerValues(memory, valueRect(), backColor());
}

// Clears the disc to the back colour and draws the needles on it. The circle and centre are
// parameters so that a full paint and a direct redraw can each use their own coordinates.
// drawNeedle leaves its brush and pen selected, and the lines at the end put the caller's back.
void CAnalogMeterCtrl::drawIndicator(Surface& surface, const Rect& c, int cx, int cy) {
    const Rect disc = c.inflate(-2, -2);
    const Pen previousPen = surface.selectStockPen(NULL_PEN);
    const Brush previousBrush = surface.selectBrush(createSolidBrush(translateColor(backColor())));
    const int previousFill = surface.setPolyFillMode(WINDING);
    surface.ellipse(disc);

    // Where needles overlap, the later one covers the earlier, so this order decides which stays
    // visible.
    for (int slot : pointerDrawingOrder(scale_->minValue(), scale_->maxValue()))
        drawNeedle(surface, pointer(slot), c, Point{cx, cy});

    surface.setPolyFillMode(previousFill);
    surface.selectBrush(previousBrush);
    surface.selectPen(previousPen);
}

void CAnalogMeterCtrl::drawNeedle(Surface& surface, const objects::CPointer& pointer, const Rect& c,
                                  Point centre) {
    const int R = radius();
    const int a = angleOf(pointer.value());
    const Point tip = pointOnDial(centre, R, a);
    const Color color = translateColor(pointer.color());
    surface.selectBrush(createSolidBrush(color));
    surface.selectStockPen(NULL_PEN);
    switch (pointer.style()) {
    case objects::kPointerThin: {
        // The hub reaches R / 8 to each side: with R at 80 it is 20 pixels wide.
        const Rect hub{centre.x - R / 8, centre.y - R / 8, centre.x + R / 8, centre.y + R / 8};
        surface.selectPen(createPen(PS_SOLID, 1, color));
        surface.moveTo(centre);
        surface.lineTo(tip);
        surface.ellipse(hub);
        surface.selectStockPen(NULL_PEN);
        break;
    }
    case objects::kPointerShort: {
        // A kite from the tip to the centre, with its side corners a quarter of the radius out and
        // 20 degrees to either side. With R at 80 they lie 20 pixels from the centre.
        const std::array<Point, 4> needle{tip, pointOnDial(centre, R * 0.25, a + 20), centre,
                                          pointOnDial(centre, R * 0.25, a - 20)};
        surface.polygon(needle);
        break;
    }
    case objects::kPointerFillToMin: {
        // A sector of the needle ring from MinAngle to the value.
        const int minAngle = scale_->minAngle();
        // A pie whose two radials coincide is drawn as the whole ellipse, so a value at the
        // minimum would fill the ring instead of leaving it empty.
        if (objects::normalisedDegrees(minAngle) == a) break;
        const Point atValue = pointOnDial(centre, R - 2, a);
        const Point atMin = pointOnDial(centre, R - 2, minAngle);
        // The needle ring: the disc less its centre quarter.
        const Region needleRing = gfx::ellipseRing(c.inflate(-2, -2), c.inflate(-R / 4, -R / 4));
        // Limits the pie to a band. For a circle 160 wide with R at 80, the edges are inset by 2
        // and 20, so the band runs from 60 to 78 pixels from the centre.
        surface.selectClipRegion(needleRing);
        // The pie runs counterclockwise from its first point to its second, so a clockwise scale
        // starts at the value. With the minimum at 220 and the value at 90, it covers the 130
        // degrees between them.
        if (scale_->clockwise())
            surface.pie(c.inflate(-2, -2), atValue, atMin);
        else
            surface.pie(c.inflate(-2, -2), atMin, atValue);
        // Without this, the needles drawn afterwards would be cut off to the ring too.
        surface.selectClipRegion(nullptr);
        break;
    }
    default: {
        // Through the centre to a short tail.
        const std::array<Point, 3> needle{tip, pointOnDial(centre, R * 0.5, a + 190),
                                          pointOnDial(centre, R * 0.5, a + 170)};
        // The two rear corners lie 10 degrees to either side of the direction opposite the tip:
        // for an angle of 90 they are at 280 and 260, half the radius out.
        surface.polygon(needle);
        break;
    }
    }
}

void CAnalogMeterCtrl::pointerValueChanged() {
    ++indicatorUpdates_;
    // circleRect is in the coordinates of the painted picture, so the saved origin moves it to its
    // place on the window.
    const Rect circle = circleRect().offset(paintOrigin_.x, paintOrigin_.y);
    // layoutValid is tested first, so nothing is drawn from geometry that no longer holds. Inside
    // the callback the circle starts at 0,0 and its centre is half its size.
    const bool drawn =
        layoutValid() &&
        redrawOnWindow(window(), circle, RedrawBackground::FromWindow,
                       [this](Surface& memory, const Rect& local) {
                           drawIndicator(memory, local, local.width() / 2, local.height() / 2);
                       });
    // The coming paint draws the value line as well as the needles, so nothing more is done here.
    if (!drawn) {
        invalidateControl();
        return;
    }
    if (valueRect().empty()) return;
    redrawOnWindow(window(), valueRect().offset(paintOrigin_.x, paintOrigin_.y),
                   RedrawBackground::Blank, [this](Surface& memory, const Rect& local) {
                       drawPointerValues(memory, local, backColor());
                   });
}

} // namespace korvex::gauges
