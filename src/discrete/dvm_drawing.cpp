// The DVM's face: the face colour of the zone, the caption, the alarm message and unit lines,
// the seven-segment digits, and the direct redraw of the digits on the window.
#include "discrete/dvm.h"
#include "discrete/seven_segment.h"

#include "core/gfx/font.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "core/window/window.h"

#include <cstdlib>

namespace korvex::discrete {

using namespace gfx;

// Shared by the full paint and the digit redraw, so the background behind replaced digits matches
// the rest of the face.
Color CDVMCtrl::faceColor() const {
    switch (zone_) {
    case kZoneNormal: return translateColor(backColor());
    case kZoneLow: return translateColor(lowAlarmColor_);
    default: return translateColor(highAlarmColor_);
    }
}

int CDVMCtrl::drawCaption(Surface& /*memory*/, const Rect& /*r*/) { return 0; }

// Works in coordinates that start at 0,0 and trims r from both ends; what remains holds the
// digits. With a height of 100, h of 16, and caption, message and unit all present, top becomes 18
// and bottom 100 - 18 - 18 = 64, leaving 46.
void CDVMCtrl::drawContent(Surface& memory, const Rect& /*content*/, const Rect& bounds) {
    Rect r{0, 0, bounds.width(), bounds.height()};
    memory.fillRect(r, createSolidBrush(faceColor()));
    memory.setBkMode(TRANSPARENT);
    const FontDescription& font = fontHolder().description();
    // A logical font height may be negative, so the absolute value is used as the line height.
    const int h = std::abs(logFontHeightFromPoints(font.sizePoints));
    const FontPtr previous = memory.selectFont(Font::create(font));
    memory.setTextColor(translateColor(foreColor()));

    if (!caption().empty()) {
        memory.drawText(caption(), r, DT_SINGLELINE | DT_CENTER);
        r.top += h;
    }
    r.top += 2;
    if (!lowAlarmMessage_.empty() || !highAlarmMessage_.empty()) {
        const std::string* message = nullptr;
        if (zone_ == kZoneLow && !lowAlarmMessage_.empty()) message = &lowAlarmMessage_;
        if (zone_ == kZoneHigh && !highAlarmMessage_.empty()) message = &highAlarmMessage_;
        if (message != nullptr) memory.drawText(*message, r, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
        r.bottom -= h + 2; // the line stays reserved in every zone
    }
    if (!unit_.empty()) {
        memory.drawText(unit_, r, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
        r.bottom -= h + 2;
    }
    memory.selectFont(previous);

    // Stored with the origin of bounds added back, because redrawDigits uses it as a position on
    // the window.
    displayRect_ = r.offset(bounds.left, bounds.top);
    setFocusRect(displayRect_);
    drawDigits(memory, r);
}

void CDVMCtrl::drawDigits(Surface& surface, const Rect& area) const {
    const Brush previousBrush = surface.selectBrush(createSolidBrush(translateColor(foreColor())));
    // Without a pen the segments are filled shapes with no outline.
    const Pen previousPen = surface.selectStockPen(NULL_PEN);
    drawDigitCells(surface, area, formatReading(value_, resolution_), resolution_);
    surface.selectPen(previousPen);
    surface.selectBrush(previousBrush);
}

// Relies on updateZone having checked the window and the rectangle. Composing off screen and
// copying once avoids flicker.
void CDVMCtrl::redrawDigits() {
    ++digitRedraws_;
    window::Window* w = window();
    Surface dc = w->getDC(displayRect_);
    std::unique_ptr<Surface> memory = dc.createCompatible();
    if (!memory) {
        invalidateControl();
        return;
    }
    const Rect local{0, 0, displayRect_.width(), displayRect_.height()};
    Bitmap bitmap(local.right, local.bottom);
    memory->selectBitmap(&bitmap);
    memory->fillRect(local, createSolidBrush(faceColor()));
    drawDigits(*memory, local);
    dc.bitBlt(displayRect_.left, displayRect_.top, local.right, local.bottom, *memory, 0, 0,
              SRCCOPY);
    // bitmap is destroyed before memory, being declared later, so it must be deselected first.
    memory->selectBitmap(nullptr);
}

} // namespace korvex::discrete
