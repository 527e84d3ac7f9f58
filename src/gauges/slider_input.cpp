// The Slider's part of the input: where a drag points along the track, the keys toward the
// ends, snapping on a logarithmic scale, and the cursor over the thumb.
#include "gauges/slider.h"

#include "core/window/virtual_keys.h"
#include "gauges/tick_snapping.h"
#include "resources/gauge_cursors.h"

namespace korvex::gauges {

using namespace window;

float CsliderCtrl::snapToTick(float v) const {
    if (scale_->log()) return snapToLogTick(v);
    return InputGaugeControl::snapToTick(v);
}

double CsliderCtrl::keyStep(bool towardMaximum) const {
    if (pointer_->movement() == objects::kMoveOnlyAtTicks && scale_->log())
        return logKeyStep(pointer_->value(), !towardMaximum);
    return InputGaugeControl::keyStep(towardMaximum);
}

int CsliderCtrl::keyDirection(int virtualKey) const {
    int direction = 0;
    if (virtualKey == VK_UP || virtualKey == VK_RIGHT) direction = 1;
    if (virtualKey == VK_DOWN || virtualKey == VK_LEFT) direction = -1;
    return scale_->inverted() ? -direction : direction;
}

Cursor CsliderCtrl::grabCursor() const {
    return vertical() ? resources::handNorthSouthCursor() : resources::handEastWestCursor();
}

void CsliderCtrl::onDrag(gfx::Point client) {
    // The fraction along the track, whose ends lie one font height inside the scale rectangle.
    const gfx::Rect r = scaleRect().offset(paintOrigin_.x, paintOrigin_.y);
    const int m = fontHeight();
    const bool inverted = scale_->inverted();
    double along = 0, length = 0;
    if (vertical()) {
        length = r.bottom - r.top - 2 * m;
        along = inverted ? client.y - r.top - m : r.bottom - m - client.y;
    } else {
        length = r.right - r.left - 2 * m;
        along = inverted ? r.right - m - client.x : client.x - r.left - m;
    }
    if (!(length > 0)) return;
    dragTo(static_cast<float>(scale_->valueAtFraction(along / length)));
}

} // namespace korvex::gauges
