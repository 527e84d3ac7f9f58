// The ticks across the zone ring of the circular renderer and the labels around it. Tick
// steps are whole degrees, so the last tick can stop short of MaxAngle.
#include "objects/circular_scale_drawer.h"

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "objects/circular_scale.h"
#include "objects/dial_geometry.h"
#include "objects/major_tick.h"
#include "objects/minor_tick.h"

namespace korvex::objects {

using namespace gfx;

namespace {

// Where a label stands against its point (x, y) on the outside of the ring, by the angle a
// (0..359): the box DrawText aligns it in and the alignment flags.
struct LabelPlacement {
    Rect box;
    unsigned flags;
};

LabelPlacement labelPlacement(int a, int x, int y) {
    if (a == 0) return {{x, y + 1, x + 1, y + 1}, DT_VCENTER};              // right, centred
    if (a < 90) return {{x, y + 1, x + 1, y}, DT_BOTTOM};                   // above right
    if (a == 90) return {{x - 1, y + 1, x + 1, y}, DT_BOTTOM | DT_CENTER};  // centred above
    if (a < 180) return {{x - 1, y + 1, x, y}, DT_BOTTOM | DT_RIGHT};       // above left
    if (a == 180) return {{x - 1, y + 1, x, y - 1}, DT_VCENTER | DT_RIGHT}; // left, centred
    if (a < 270) return {{x - 1, y, x, y - 1}, DT_RIGHT};                   // below left
    if (a == 270) return {{x - 1, y, x + 1, y + 1}, DT_CENTER};             // centred below
    return {{x, y, x + 1, y + 1}, 0};                                       // below right
}

} // namespace

int CCircularScaleDrawer::drawTicks(Surface& surface, int& inner) {
    const CCircularScale& scale = circularScale();
    const int fh = fontHeight_;
    const int R = radius_;
    const int span = scale.span();
    const int sign = scale.clockwise() ? -1 : 1;
    const int minAngle = scale.minAngle();

    int n = boundMajorTicks().numOfTicks();
    int step;
    if (n + 1 < span) {
        step = span / (n + 1);
    } else {
        n = 0;
        step = span;
    }
    const Pen previous = surface.selectPen(createPen(PS_SOLID, boundMajorTicks().penWidth(),
                                                     translateColor(boundMajorTicks().penColor())));
    for (int i = 0; i <= n + 1; ++i) {
        const int theta = minAngle + sign * i * step;
        surface.moveTo(pointOnDial(centre(), R, theta));
        surface.lineTo(pointOnDial(centre(), R + fh, theta));
    }
    const int m = boundMinorTicks().numOfTicks();
    if (n != 0 && m > 0) {
        const int sub = step / (m + 1);
        surface.selectPen(createPen(PS_SOLID, boundMinorTicks().penWidth(),
                                    translateColor(boundMinorTicks().penColor())));
        for (int k = 0; k <= n; ++k) {
            const int start = minAngle + sign * k * step;
            for (int j = 1; j <= m; ++j) {
                const int theta = start + sign * j * sub;
                surface.moveTo(pointOnDial(centre(), R, theta));
                surface.lineTo(pointOnDial(centre(), R + fh / 2, theta));
            }
        }
    }
    surface.selectPen(previous);
    inner = n;
    return step;
}

void CCircularScaleDrawer::drawLabels(Surface& surface, int inner, int step) {
    const CCircularScale& scale = circularScale();
    const CMajorTick& ticks = boundMajorTicks();
    const int sign = scale.clockwise() ? -1 : 1;
    const FontPtr previousFont = surface.selectFont(Font::create(ticks.labelFontDescription()));
    const int previousMode = surface.setBkMode(TRANSPARENT);
    const Color previousColor = surface.setTextColor(directRgb(ticks.labelColor()));

    const float lstep = (scale.maxValue() - scale.minValue()) / static_cast<float>(inner + 1);
    float value = scale.minValue();
    int theta = scale.minAngle();
    for (int i = 0; i <= inner + 1; ++i) {
        const int a = normalisedDegrees(theta);
        const Point at = pointOnDial(centre(), radius_ + fontHeight_, a);
        const LabelPlacement place = labelPlacement(a, at.x, at.y);
        surface.drawText(tickLabel(i, value), place.box, place.flags | DT_NOCLIP | DT_SINGLELINE);
        theta += sign * step;
        value += lstep;
    }

    surface.setTextColor(previousColor);
    surface.setBkMode(previousMode);
    surface.selectFont(previousFont);
}

} // namespace korvex::objects
