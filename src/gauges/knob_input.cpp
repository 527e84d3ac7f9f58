// The Knob's part of the input: turning by the direction from the face centre to the mouse,
// the cursor held on the rim and kept out of the gap between the dial's ends, and the up and
// down keys.
#include "gauges/knob.h"

#include "core/window/desktop.h"
#include "core/window/virtual_keys.h"
#include "core/window/window.h"
#include "objects/dial_geometry.h"
#include "resources/gauge_cursors.h"

#include <cmath>
#include <numbers>

namespace korvex::gauges {

using namespace window;
using objects::normalisedDegrees;

namespace {

gfx::Point centreOf(const gfx::Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The direction from `centre` to `p` in whole degrees, 0..359: right 0, up 90, left 180,
// down 270; the centre itself 0.
int directionDegrees(gfx::Point centre, gfx::Point p) {
    const double dx = p.x - centre.x;
    const double up = centre.y - p.y;
    if (dx == 0 && up == 0) return 0;
    const int degrees = static_cast<int>(std::atan2(up, dx) * 180.0 / std::numbers::pi);
    return (degrees + 360) % 360;
}

} // namespace

int CKnobCtrl::keyDirection(int virtualKey) const {
    if (virtualKey == VK_UP) return 1;
    if (virtualKey == VK_DOWN) return -1;
    return 0;
}

Cursor CKnobCtrl::grabCursor() const {
    return resources::handKnobCursor();
}

void CKnobCtrl::putCursorOnRim(int degrees) {
    if (window() == nullptr) return;
    const gfx::Rect face = faceOnWindow();
    const gfx::Point onRim = objects::pointOnDial(centreOf(face), face.width() / 2, degrees);
    window()->desktop().setCursorPos(window()->clientToScreen(onRim));
}

void CKnobCtrl::onGrab(gfx::Point client) {
    lastMousePoint_ = client;
    putCursorOnRim(knobAngle_);
}

// The angles are compared in 0..359, so that a dial given with a negative angle (-45 for 315)
// has the same inside as the one given in positive degrees.
bool CKnobCtrl::insideDial(int theta) const {
    const int minAngle = normalisedDegrees(scale_->minAngle());
    const int maxAngle = normalisedDegrees(scale_->maxAngle());
    if (scale_->clockwise()) {
        if (minAngle >= maxAngle) return maxAngle <= theta && theta <= minAngle;
        return theta <= minAngle || theta >= maxAngle;
    }
    if (minAngle <= maxAngle) return minAngle <= theta && theta <= maxAngle;
    return theta >= minAngle || theta <= maxAngle;
}

void CKnobCtrl::onDrag(gfx::Point client) {
    if (client == lastMousePoint_) return;
    lastMousePoint_ = client;
    const objects::CCircularScale& s = *scale_;
    const int span = s.span();
    if (faceRect_.empty() || span <= 0) return;

    int theta = directionDegrees(centreOf(faceOnWindow()), client);
    const bool outside = !insideDial(theta);
    const float current = pointer_->value();
    // In the gap the knob holds at the end nearer to the current value.
    const bool nearMinimum = s.maxValue() - current >= current - s.minValue();
    if (outside) theta = normalisedDegrees(nearMinimum ? s.minAngle() : s.maxAngle());
    knobAngle_ = static_cast<std::int16_t>(theta);

    const int minAngle = normalisedDegrees(s.minAngle());
    const int offset = ((s.clockwise() ? minAngle - theta : theta - minAngle) + 360) % 360;
    const float value = static_cast<float>(s.minValue() + static_cast<double>(offset) *
                                                              (s.maxValue() - s.minValue()) / span);
    dragTo(value);

    if (outside) {
        // The cursor goes onto the rim just inside the gap, so it cannot cross it.
        const int park =
            s.clockwise()
                ? (nearMinimum ? s.minAngle() + kGapParkDegrees : s.maxAngle() - kGapParkDegrees)
                : (nearMinimum ? s.minAngle() - kGapParkDegrees : s.maxAngle() + kGapParkDegrees);
        putCursorOnRim(park);
        knobAngle_ = static_cast<std::int16_t>(park);
    }
}

} // namespace korvex::gauges
