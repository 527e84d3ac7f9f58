// The Slider's drawing: the scale through the linear renderer, the groove and the thumb (a
// raised block, or a triangle pointing at the ticks), the value line, and the redraw of the
// thumb in place when it moves.
#include "gauges/slider.h"

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "gauges/window_redraw.h"

#include <array>

namespace korvex::gauges {

using namespace gfx;

void CsliderCtrl::drawContent(Surface& memory, const Rect& content, const Rect& bounds) {
    paintOrigin_ = {bounds.left, bounds.top};
    drawScale(memory, content);
    setFocusRect(indicatorRect().offset(bounds.left, bounds.top));
    if (windowHasFocus()) memory.drawFocusRect(indicatorRect());
    drawIndicator(memory, scaleRect());
    thumbRegion_ = thumbOutline_.offset(bounds.left, bounds.top);
    if (!valueRect().empty()) drawPointerValues(memory, valueRect(), backColor());
}

void CsliderCtrl::drawIndicator(Surface& surface, const Rect& s) {
    // The whole scale rectangle, its right and bottom edges included.
    surface.fillRect(Rect{s.left, s.top, s.right + 1, s.bottom + 1},
                     createSolidBrush(translateColor(backColor())));
    // The groove: the tick extent, narrowed across by a quarter of the cross size each side.
    Rect groove = tickExtent(s);
    if (vertical()) {
        groove.left += s.width() / 4;
        groove.right -= s.width() / 4;
    } else {
        groove.top += s.height() / 4;
        groove.bottom -= s.height() / 4;
    }
    surface.drawEdge(groove, EDGE_SUNKEN, BF_RECT);
    drawThumb(surface, s, groove, positionOf(pointer_->value(), groove));
}

void CsliderCtrl::drawThumb(Surface& surface, const Rect& s, const Rect& groove, int p) {
    const int fh = fontHeight();
    const bool isVertical = vertical();
    const bool inverted = scale_->inverted();
    const Color color = translateColor(pointer_->color());
    const Pen previousPen = surface.selectStockPen(NULL_PEN);
    const Brush previousBrush = surface.selectBrush(createSolidBrush(color));
    const int previousFill = surface.setPolyFillMode(WINDING);

    const std::int16_t style = pointer_->style();
    const bool block = style == objects::kPointerFillToMin || style == objects::kPointerShort ||
                       style == objects::kPointerLong || style == objects::kPointerRectangle;
    if (block) {
        if (style == objects::kPointerFillToMin) {
            // A bar in the pointer colour inside the groove from the minimum end to the thumb.
            const int q = (isVertical ? s.width() : s.height()) / 4 + 3;
            Rect bar;
            if (isVertical)
                bar = inverted ? Rect{s.left + q, groove.top + 3, s.right - q + 1, p}
                               : Rect{s.left + q, p, s.right - q + 1, groove.bottom - 2};
            else
                bar = inverted ? Rect{p, s.top + q, groove.right - 2, s.bottom - q + 1}
                               : Rect{groove.left + 3, s.top + q, p, s.bottom - q + 1};
            surface.rectangle(bar);
            surface.selectBrush(createSolidBrush(sysColor(COLOR_BTNFACE)));
        }
        const Rect thumb = isVertical ? Rect{s.left + 2, p - fh / 2, s.right, p + fh / 2}
                                      : Rect{p - fh / 2, s.top + 2, p + fh / 2, s.bottom};
        surface.rectangle(thumb);
        surface.drawEdge(thumb, EDGE_RAISED, BF_RECT);
        thumbOutline_ = Region::rect(thumb);
        // A raised line across the middle of the thumb.
        if (isVertical)
            surface.drawEdge(Rect{s.left + 4, p - 1, s.right - 2, p + 10}, EDGE_RAISED, BF_TOP);
        else
            surface.drawEdge(Rect{p - 1, s.top + 4, p + 10, s.bottom - 2}, EDGE_RAISED, BF_LEFT);
    } else {
        // A triangle with its tip on the tick side, its lower edges shaded.
        const std::array<Point, 3> triangle =
            isVertical ? std::array<Point, 3>{Point{s.left, p}, Point{s.right - 1, p - fh},
                                              Point{s.right - 1, p + fh}}
                       : std::array<Point, 3>{Point{p, s.top}, Point{p - fh, s.bottom - 1},
                                              Point{p + fh, s.bottom - 1}};
        surface.selectStockPen(WHITE_PEN);
        surface.polygon(triangle);
        thumbOutline_ = Region::polygon(triangle, WINDING);
        surface.selectStockPen(BLACK_PEN);
        surface.moveTo(triangle[0]);
        surface.lineTo(triangle[2]);
        surface.lineTo(triangle[1]);
    }
    surface.setPolyFillMode(previousFill);
    surface.selectBrush(previousBrush);
    surface.selectPen(previousPen);
}

void CsliderCtrl::redrawIndicator() {
    const Rect scaleArea = scaleRect().offset(paintOrigin_.x, paintOrigin_.y);
    const bool drawn = redrawOnWindow(
        window(), scaleArea, RedrawBackground::Blank,
        [this](Surface& memory, const Rect& local) { drawIndicator(memory, local); });
    if (!drawn) {
        invalidateControl();
        return;
    }
    thumbRegion_ = thumbOutline_.offset(scaleArea.left, scaleArea.top);
    if (valueRect().empty()) return;
    redrawOnWindow(window(), valueRect().offset(paintOrigin_.x, paintOrigin_.y),
                   RedrawBackground::Blank, [this](Surface& memory, const Rect& local) {
                       drawPointerValues(memory, local, backColor());
                   });
}

} // namespace korvex::gauges
