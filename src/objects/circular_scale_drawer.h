#pragma once
// CCircularScaleDrawer: the renderer of the dial gauges (AnalogMeter, Knob). DrawScale fits a
// circle into the control (or uses the requested radius and centre), paints the alarm zones as
// a ring one text height wide outside it, draws the major and minor ticks across the ring and
// the labels around it, and records the circle for the control's DrawIndicator. A layout that
// leaves no room draws nothing and clears layoutValid(), so the control must not draw then.

#include "objects/scale_drawer.h"

#include <cstdint>

namespace korvex::objects {

class CCircularScale;

class CCircularScaleDrawer : public CScaleDrawer {
public:
    void drawScale(gfx::Surface& surface, const gfx::Rect& rc) override;
    // The control's needles or knob inside circle rectangle `c`, centred on (cx, cy).
    virtual void drawIndicator(gfx::Surface& surface, const gfx::Rect& c, int cx, int cy) = 0;

    // Requested geometry; a negative value means automatic (fit, middle).
    std::int16_t requestedRadius() const { return requestedRadius_; }
    std::int16_t requestedCentreX() const { return requestedCentreX_; }
    std::int16_t requestedCentreY() const { return requestedCentreY_; }
    void setRequestedRadius(std::int16_t r) { requestedRadius_ = r; }
    void setRequestedCentreX(std::int16_t x) { requestedCentreX_ = x; }
    void setRequestedCentreY(std::int16_t y) { requestedCentreY_ = y; }

    // The geometry the last layout used.
    std::int16_t radius() const { return radius_; }
    std::int16_t centreX() const { return centreX_; }
    std::int16_t centreY() const { return centreY_; }
    // Bounding square of the scale circle: (cx - R, cy - R, cx + R, cy + R).
    const gfx::Rect& circleRect() const { return circleRect_; }

    // Degrees from MinAngle to the angle of `value` clamped to the range, truncated, then
    // applied in the scale's direction and brought into 0..359.
    int angleOf(float value) const;

protected:
    void bindScale(CCircularScale* scale) { boundScale_ = scale; }
    CCircularScale& circularScale() const { return *boundScale_; }
    void enableOutlines(bool inner, bool outer) {
        innerOutline_ = inner;
        outerOutline_ = outer;
    }
    // Geometry persisted by the control.
    std::int16_t& requestedRadiusField() { return requestedRadius_; }
    std::int16_t& requestedCentreXField() { return requestedCentreX_; }
    std::int16_t& requestedCentreYField() { return requestedCentreY_; }

private:
    // Steps 2 to 7 of the layout; false when no circle fits.
    bool layOutCircle(const gfx::Rect& rc, bool valueLineShown);
    void drawZoneRing(gfx::Surface& surface);
    void drawOutlines(gfx::Surface& surface);
    // Returns the major tick step in degrees and sets `inner` to the count of ticks between
    // the ends actually drawn (0 when they would not fit the span).
    int drawTicks(gfx::Surface& surface, int& inner);
    void drawLabels(gfx::Surface& surface, int inner, int step);
    gfx::Point centre() const { return {centreX_, centreY_}; }

    CCircularScale* boundScale_ = nullptr;
    gfx::Rect circleRect_;
    std::int16_t requestedRadius_ = -1;
    std::int16_t requestedCentreX_ = -1;
    std::int16_t requestedCentreY_ = -1;
    std::int16_t centreX_ = 0;
    std::int16_t centreY_ = 0;
    std::int16_t radius_ = 0;
    bool innerOutline_ = false;
    bool outerOutline_ = false;
};

} // namespace korvex::objects
