// The BarMeter's drawing: the scale through the linear renderer, the bars or markers of the
// visible pointers inside a sunken edge, the value line, and the direct redraw of the
// indicator when a pointer's value changes.
#include "gauges/bar_meter.h"

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "gauges/window_redraw.h"

#include <array>

namespace korvex::gauges {

using namespace gfx;

namespace {

constexpr Color kRidgeShadow = 0xB6B6B6;

} // namespace

void CBarMeterCtrl::drawContent(Surface& memory, const Rect& content, const Rect& bounds) {
    paintOrigin_ = {bounds.left, bounds.top};
    drawScale(memory, content);
    setFocusRect(indicatorRect().offset(bounds.left, bounds.top));
    if (windowHasFocus()) memory.drawFocusRect(indicatorRect());
    drawIndicator(memory, scaleRect());
    if (!valueRect().empty()) drawPointerValues(memory, valueRect(), backColor());
}

void CBarMeterCtrl::drawIndicator(Surface& surface, const Rect& s) {
    Rect r = tickExtent(s);
    if (vertical())
        r.left += 2;
    else
        r.top += 2;
    // The whole scale rectangle, its right and bottom edges included.
    surface.fillRect(Rect{s.left, s.top, s.right + 1, s.bottom + 1},
                     createSolidBrush(translateColor(backColor())));
    surface.selectClipRegion(Region::rect(r));
    const Pen previousPen = surface.selectStockPen(NULL_PEN);
    const Brush previousBrush = surface.brush();
    const int previousFill = surface.setPolyFillMode(WINDING);
    for (int slot : pointerDrawingOrder(scale_->minValue(), scale_->maxValue()))
        drawPointer(surface, pointer(slot), r);
    surface.setPolyFillMode(previousFill);
    surface.selectBrush(previousBrush);
    surface.selectPen(previousPen);
    surface.selectClipRegion(nullptr);
    surface.drawEdge(r, EDGE_SUNKEN, BF_RECT);
}

void CBarMeterCtrl::drawPointer(Surface& surface, const objects::CPointer& pointer, const Rect& r) {
    const int p = positionOf(pointer.value(), r);
    const Color color = translateColor(pointer.color());
    const bool inverted = scale_->inverted();
    const bool isVertical = vertical();
    surface.selectBrush(createSolidBrush(color));
    switch (pointer.style()) {
    case objects::kPointerThin: {
        // A ridge: the pointer colour with a white line on one side and grey on the other.
        const auto line = [&](const Pen& pen, int at) {
            surface.selectPen(pen);
            if (isVertical) {
                surface.moveTo(r.left, at);
                surface.lineTo(r.right, at);
            } else {
                surface.moveTo(at, r.top);
                surface.lineTo(at, r.bottom);
            }
        };
        line(createPen(PS_SOLID, 2, color), p);
        line(stockPen(WHITE_PEN), isVertical ? p + 1 : p - 1);
        line(createPen(PS_SOLID, 2, kRidgeShadow), isVertical ? p - 2 : p + 2);
        surface.selectStockPen(NULL_PEN);
        break;
    }
    case objects::kPointerShort:
    case objects::kPointerLong:
    case objects::kPointerPointed: {
        // A triangle with its tip on the tick side.
        std::array<Point, 3> triangle;
        if (isVertical) {
            const int d = (r.right - r.left) / 3;
            triangle = {Point{r.left, p}, Point{r.right, p - d}, Point{r.right, p + d}};
        } else {
            const int d = (r.bottom - r.top) / 3;
            triangle = {Point{p, r.top}, Point{p + d, r.bottom}, Point{p - d, r.bottom}};
        }
        surface.polygon(triangle);
        break;
    }
    default: {
        // A bar from the scale's minimum end to the value.
        Rect bar = r;
        if (isVertical) {
            if (inverted)
                bar.bottom = p;
            else
                bar.top = p;
        } else {
            if (inverted)
                bar.left = p;
            else
                bar.right = p;
        }
        surface.rectangle(bar);
        break;
    }
    }
}

void CBarMeterCtrl::pointerValueChanged() {
    ++indicatorUpdates_;
    const Rect scaleArea = scaleRect().offset(paintOrigin_.x, paintOrigin_.y);
    const bool drawn = redrawOnWindow(
        window(), scaleArea, RedrawBackground::Blank,
        [this](Surface& memory, const Rect& local) { drawIndicator(memory, local); });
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
