#pragma once
// CLinearScaleDrawer: the renderer of the straight gauges (BarMeter, Slider). DrawScale lays
// the control's drawing area out into the scale rectangle (shared by the ticks and the
// indicator), a vertical or horizontal orientation (vertical when at least as tall as wide)
// and the value line, then draws the zone band, the major and minor ticks and their labels.
// The control draws its bars or thumb with DrawIndicator inside the tick extent.

#include "objects/scale_drawer.h"

namespace korvex::objects {

class CLinearScale;

class CLinearScaleDrawer : public CScaleDrawer {
public:
    void drawScale(gfx::Surface& surface, const gfx::Rect& rc) override;
    // The control's indicator (bars, thumb) inside the tick extent of `scaleRect`.
    virtual void drawIndicator(gfx::Surface& surface, const gfx::Rect& scaleRect) = 0;
    // The zone band along the tick line, the major ticks and the minor ticks.
    virtual void drawTicks(gfx::Surface& surface);
    // The value text (or custom text) of every major tick.
    virtual void drawLabels(gfx::Surface& surface);

    const gfx::Rect& scaleRect() const { return scaleRect_; }
    bool vertical() const { return vertical_; }

    // The scale rectangle shrunk by the font height at both ends of the scale direction: the
    // tick line lies on its left (vertical) or top (horizontal) edge, the indicator inside it.
    gfx::Rect tickExtent(const gfx::Rect& scaleRect) const;
    gfx::Rect tickExtent() const { return tickExtent(scaleRect_); }
    // Pixel position along `extent` of `value` clamped to the range: from the bottom (the top
    // when Inverted) of a vertical scale, from the left (the right) of a horizontal one;
    // computed in floating point and truncated.
    int positionOf(float value, const gfx::Rect& extent) const;

protected:
    void bindScale(CLinearScale* scale) { boundScale_ = scale; }
    CLinearScale& linearScale() const { return *boundScale_; }

private:
    void layOutHorizontal(gfx::Surface& surface, gfx::Rect& scale);
    void layOutVertical(gfx::Surface& surface, gfx::Rect& scale);
    void drawZoneBand(gfx::Surface& surface, const gfx::Rect& r, int length);
    void drawMajorTicks(gfx::Surface& surface, const gfx::Rect& r, int length);
    void drawMinorTicks(gfx::Surface& surface, const gfx::Rect& r, int length);

    CLinearScale* boundScale_ = nullptr;
    gfx::Rect scaleRect_;
    bool vertical_ = true;
};

} // namespace korvex::objects
