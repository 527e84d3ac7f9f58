// The tick labels of the linear renderer: right-aligned left of a vertical scale's ticks and
// centred on them, or centred one text line above a horizontal scale's ticks. A logarithmic
// scale labels its ticks Min, 10 Min, 100 Min, ...
#include "objects/linear_scale_drawer.h"

#include "core/gfx/surface.h"
#include "objects/linear_scale.h"
#include "objects/major_tick.h"
#include "objects/tick_pixels.h"

#include <algorithm>
#include <cmath>

namespace korvex::objects {

using namespace gfx;

void CLinearScaleDrawer::drawLabels(Surface& surface) {
    const CLinearScale& scale = linearScale();
    const CMajorTick& ticks = boundMajorTicks();
    const Rect r = tickExtent();
    const int fh = fontHeight_;
    const int last = ticks.numOfTicks() + 1;
    const bool inverted = scale.inverted();

    const FontPtr previousFont = surface.selectFont(Font::create(ticks.labelFontDescription()));
    const int previousMode = surface.setBkMode(TRANSPARENT);
    const Color previousColor = surface.setTextColor(directRgb(ticks.labelColor()));

    const float lstep = (scale.maxValue() - scale.minValue()) / static_cast<float>(last);
    float value = scale.minValue();
    float pos, pstep;
    unsigned flags;
    if (vertical_) {
        pstep = static_cast<float>(r.bottom - r.top) / static_cast<float>(last);
        pos = static_cast<float>(inverted ? r.top : r.bottom);
        if (!inverted) pstep = -pstep;
        flags = DT_NOCLIP | DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    } else {
        pstep = static_cast<float>(r.right - r.left) / static_cast<float>(last);
        pos = static_cast<float>(inverted ? r.right : r.left);
        if (inverted) pstep = -pstep;
        flags = DT_NOCLIP | DT_SINGLELINE | DT_CENTER;
    }
    const int boxRight = r.left - fh - 2;  // vertical: the boxes' right edge
    const int boxTop = r.top - 2 * fh - 2; // horizontal: the boxes' top edge
    const auto draw = [&](int i, float labelValue, float labelPos) {
        const int p = tickPixel(labelPos);
        const Rect box = vertical_ ? Rect{boxRight - 2, p - 2, boxRight, p + 2}
                                   : Rect{p - 2, boxTop, p + 2, boxTop + 2};
        surface.drawText(tickLabel(i, labelValue), box, flags);
    };
    if (denserThanPixels(pstep)) {
        // More ticks than pixels: only labels that clear each other are drawn, the two ends
        // always.
        const int extent =
            vertical_ ? fh
                      : std::max(surface.getTextExtent(tickLabel(0, value)).cx,
                                 surface.getTextExtent(tickLabel(last, scale.maxValue())).cx);
        const int stride = labelStride(pstep, extent);
        const float start = pos;
        for (int i = 0; i <= last - stride; i += stride) {
            const float v = scale.log() ? value * std::pow(10.0f, static_cast<float>(i))
                                        : value + static_cast<float>(i) * lstep;
            draw(i, v, start + static_cast<float>(i) * pstep);
        }
        draw(last, scale.log() ? value * std::pow(10.0f, static_cast<float>(last)) : scale.maxValue(),
             start + static_cast<float>(last) * pstep);
    } else {
        for (int i = 0; i <= last; ++i) {
            draw(i, value, pos);
            value = scale.log() ? value * 10.0f : value + lstep;
            pos += pstep;
        }
    }
    surface.setTextColor(previousColor);
    surface.setBkMode(previousMode);
    surface.selectFont(previousFont);
}

} // namespace korvex::objects
