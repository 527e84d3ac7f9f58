// The layout of the linear renderer: value line, indicator and scale rectangles, the
// orientation, and the room the end labels need.
#include "objects/linear_scale_drawer.h"

#include "core/gfx/surface.h"
#include "objects/linear_scale.h"
#include "objects/major_tick.h"
#include "objects/value_text.h"

#include <algorithm>

namespace korvex::objects {

using namespace gfx;

// The label font is selected before any layout, because the layout methods measure text on the
// surface and would otherwise get widths for the caller's font. The caller's font is put back
// last.
void CLinearScaleDrawer::drawScale(Surface& surface, const Rect& rc) {
    const FontPtr previous = surface.selectFont(selectLabelFont());
    layOutValueAndIndicator(rc);
    Rect scale = indicatorRect_;
    // Decided before room for the labels is taken off, so a wide label cannot turn the scale
    // round. A square counts as vertical.
    vertical_ = scale.height() >= scale.width();
    if (vertical_)
        layOutVertical(surface, scale);
    else
        layOutHorizontal(surface, scale);
    // Must be stored before drawing: drawTicks and drawLabels read it through tickExtent().
    scaleRect_ = scale;
    drawTicks(surface);
    drawLabels(surface);
    surface.selectFont(previous);
}

// Takes two font heights off the top: the lower one holds the zone band and major ticks, the upper
// one the labels.
void CLinearScaleDrawer::layOutHorizontal(Surface& surface, Rect& scale) {
    const int fh = fontHeight_;
    const int last = boundMajorTicks().numOfTicks() + 1;
    const bool inverted = linearScale().inverted();
    constexpr unsigned kFlags = DT_NOCLIP | DT_SINGLELINE | DT_BOTTOM;
    scale.bottom -= 2;
    scale.top += 2 * fh;
    // Half the width is enough, since a label is centred on its tick: a 40 pixel label takes 20
    // from its end. Inverted puts the minimum on the right, so the ends swap.
    const int w0 = measureText(surface, tickLabel(0, linearScale().minValue()), kFlags);
    if (inverted)
        scale.right -= w0 / 2;
    else
        scale.left += w0 / 2;
    const int wl = measureText(surface, tickLabel(last, linearScale().maxValue()), kFlags);
    if (inverted)
        scale.left += wl / 2;
    else
        scale.right -= wl / 2;
    // Labels wider than the control leave an empty scale, never a reversed one.
    if (scale.left > scale.right) scale.left = scale.right;
}

void CLinearScaleDrawer::layOutVertical(Surface& surface, Rect& scale) {
    const int fh = fontHeight_;
    const CMajorTick& ticks = boundMajorTicks();
    const int last = ticks.numOfTicks() + 1;
    scale.right -= 2;
    scale.top += fh / 2;
    scale.bottom -= fh / 2;
    // The end values are measured; of the ticks between, only custom texts.
    constexpr unsigned kFlags = DT_NOCLIP | DT_SINGLELINE;
    const auto valueWidth = [&](float v) {
        return measureText(surface, tickLabelText(v, ticks.labelPrecision(), ticks.labelUnit(), {}),
                           kFlags);
    };
    // Labels stand in one right-aligned column, so the widest one sets the room for all.
    int w = std::max(valueWidth(linearScale().minValue()), valueWidth(linearScale().maxValue()));
    for (int i = 0; ticks.customLabels().anyText() && i <= last; ++i) {
        const auto custom = ticks.customLabel(i);
        if (custom)
            w = std::max(
                w, measureText(surface, tickLabelText(0, 0, {}, *custom), kFlags | DT_BOTTOM));
    }
    // Besides the text width w, fh is reserved for the band and major ticks, which lie left of the
    // scale's edge.
    scale.left += w + fh;
    if (scale.left > scale.right) scale.left = scale.right;
}

Rect CLinearScaleDrawer::tickExtent(const Rect& s) const {
    const int fh = fontHeight_;
    if (vertical_) return Rect{s.left, s.top + fh, s.right, s.bottom - fh};
    return Rect{s.left + fh, s.top, s.right - fh, s.bottom};
}

// With a fraction of 0.25 on a vertical extent from 10 to 210 the result is 210 - 50 = 160, or 10
// + 50 = 60 when inverted. The clamp needs MinValue <= MaxValue.
int CLinearScaleDrawer::positionOf(float value, const Rect& r) const {
    const CLinearScale& scale = linearScale();
    const float v = std::clamp(value, scale.minValue(), scale.maxValue());
    const double f = scale.fractionOf(v);
    const bool inverted = scale.inverted();
    double p;
    if (vertical_) {
        const double len = r.bottom - r.top;
        p = inverted ? r.top + f * len : r.bottom - f * len;
    } else {
        const double len = r.right - r.left;
        p = inverted ? r.right - f * len : r.left + f * len;
    }
    return static_cast<int>(p);
}

} // namespace korvex::objects
