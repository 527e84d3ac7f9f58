// The Knob's drawing: the dial through the circular renderer, the bevelled rim, the face with
// its pointer mark, the value line, and the redraw of the face in place when the knob turns.
#include "gauges/knob.h"

#include "core/gfx/color_shade.h"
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

namespace {

constexpr int kDarkRimShade = -64;

// The light rim: +128 per channel for a colour with at least two channels at 0, else +64.
Color lightRimColor(Color face) {
    // Pure red has two channels at 0 and gets 128, yellow has one and gets 64, and black has three
    // and gets 128.
    const int zeros = (redOf(face) == 0) + (greenOf(face) == 0) + (blueOf(face) == 0);
    return shadeColor(face, zeros >= 2 ? 128 : 64);
}

Point centreOf(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

void CKnobCtrl::drawContent(Surface& memory, const Rect& content, const Rect& bounds) {
    // Stored before anything else because drawFace, and later the redraws and mouse handling, add
    // it to picture coordinates to get window coordinates.
    paintOrigin_ = {bounds.left, bounds.top};
    drawScale(memory, content);
    setFocusRect(indicatorRect().offset(bounds.left, bounds.top));
    if (layoutValid()) {
        if (windowHasFocus()) memory.drawFocusRect(indicatorRect());
        faceRect_ = drawFace(memory, circleRect());
        if (!faceRect_.empty()) {
            const Point c = centreOf(faceRect_);
            drawIndicator(memory, faceRect_, c.x, c.y);
        }
    } else {
        // Old geometry must not survive a failed layout. With an empty face onDrag ignores the
        // mouse and redrawIndicator asks for a full repaint, and the empty region leaves nothing
        // to grab.
        faceRect_ = Rect{};
        knobRegion_ = Region();
    }
    if (!valueRect().empty()) drawPointerValues(memory, valueRect(), backColor());
}

// Each step shrinks the circle on all sides. A circle 100 wide gives an outer rim edge of 96, a
// rim 12 thick and a face 72 wide. The region covers the whole circle and is kept in window
// coordinates, while the returned face stays in picture coordinates.
Rect CKnobCtrl::drawFace(Surface& surface, const Rect& c) {
    const Rect f = c.inflate(-2, -2);
    const Point fc = centreOf(f);
    const int d = f.width() / 8;
    const Rect f2 = f.inflate(-d, -d);
    knobRegion_ = Region::ellipse(c).offset(paintOrigin_.x, paintOrigin_.y);

    // The two shades are sectors of the rim ring about the centre of c, painted unclipped.
    surface.selectClipRegion(nullptr);
    const Region rim = ellipseRing(f, f2, surface.clipBox());
    const Point c2 = doubledCentre(c);
    const Color face = translateColor(faceColor_);
    const int rimRadius = f.width() / 2;
    const Brush previousBrush =
        surface.selectBrush(createSolidBrush(shadeColor(face, kDarkRimShade)));
    surface.paintRegion(sectorOf(rim, c2, pointOnDial(fc, rimRadius, kDarkRimFrom),
                                 pointOnDial(fc, rimRadius, kLightRimFrom)));
    // The light sector ends at 222, two degrees past the start of the dark one, so the order
    // matters: painted second, it covers that overlap.
    surface.selectBrush(createSolidBrush(lightRimColor(face)));
    surface.paintRegion(sectorOf(rim, c2, pointOnDial(fc, rimRadius, kLightRimFrom),
                                 pointOnDial(fc, rimRadius, kLightRimTo)));
    surface.selectBrush(previousBrush);
    return f2;
}

// Serves both the full paint and the redraw in place, so it draws only from the rectangle and
// centre passed in, never from faceRect_. Filling the face first wipes out the previous mark. It
// also updates knobAngle_, which onGrab uses to place the cursor.
void CKnobCtrl::drawIndicator(Surface& surface, const Rect& face, int cx, int cy) {
    const Pen previousPen = surface.selectStockPen(BLACK_PEN);
    const Brush previousBrush = surface.selectBrush(createSolidBrush(translateColor(faceColor_)));
    const int previousFill = surface.setPolyFillMode(WINDING);
    surface.ellipse(face);

    // The pointer's angle, the ends of the dial for values beyond them.
    const objects::CCircularScale& s = *scale_;
    const float v = pointer_->value();
    int a = 0;
    if (v < s.minValue())
        a = s.minAngle();
    else if (v > s.maxValue())
        a = s.maxAngle();
    else {
        // The offset is cut to whole degrees. On a clockwise dial of 0 to 10 from 220 with a span
        // of 260, the value 2.5 gives 65 and so the angle 155. The value 10 gives -40, the same
        // direction as 320, so knobAngle_ can be negative.
        const int offset = static_cast<int>(static_cast<double>(v - s.minValue()) * s.span() /
                                            (s.maxValue() - s.minValue()));
        a = s.clockwise() ? s.minAngle() - offset : s.minAngle() + offset;
    }
    knobAngle_ = static_cast<std::int16_t>(a);

    const Point centre{cx, cy};
    const int r = face.width() / 2;
    const Point tip = pointOnDial(centre, r, a);
    const Color color = translateColor(pointer_->color());
    surface.selectBrush(createSolidBrush(color));
    switch (pointer_->style()) {
    case objects::kPointerThin:
        surface.selectPen(createPen(PS_SOLID, 2, color));
        surface.moveTo(centre);
        surface.lineTo(tip);
        break;
    case objects::kPointerShort: {
        surface.selectStockPen(NULL_PEN);
        // A triangle from the rim to two corners just behind the centre, a quarter of the radius
        // out. With a radius of 40 they lie 10 pixels from the centre.
        const std::array<Point, 3> mark{tip, pointOnDial(centre, r / 4, a + 225),
                                        pointOnDial(centre, r / 4, a + 135)};
        surface.polygon(mark);
        break;
    }
    default: {
        surface.selectStockPen(NULL_PEN);
        // A long wedge across nearly the whole face. With a radius of 40 its back corners lie 35
        // pixels out, 10 degrees to either side of the direction opposite the tip.
        const std::array<Point, 3> mark{tip, pointOnDial(centre, r - r / 8, a + 190),
                                        pointOnDial(centre, r - r / 8, a + 170)};
        surface.polygon(mark);
        break;
    }
    }
    surface.setPolyFillMode(previousFill);
    surface.selectBrush(previousBrush);
    surface.selectPen(previousPen);
}

void CKnobCtrl::redrawIndicator() {
    // The tests run left to right, so the window is drawn on only with a valid layout and a face.
    // If any of them fails, or redrawOnWindow reports false, the whole control is repainted
    // instead.
    const bool drawn =
        layoutValid() && !faceRect_.empty() &&
        redrawOnWindow(window(), faceOnWindow(), RedrawBackground::FromWindow,
                       [this](Surface& memory, const Rect& local) {
                           // Half the width and height is the centre only for a rectangle that
                           // starts at 0, 0, so the face is drawn here in the memory picture's own
                           // coordinates.
                           drawIndicator(memory, local, local.width() / 2, local.height() / 2);
                       });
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
