// The Led's drawing: the round lamp with its sunken bezel, shadow and highlight, the
// rectangular lamp, and the direct redraw of the lamp on the window.
#include "discrete/led.h"

#include "core/gfx/color_shade.h"
#include "core/gfx/font.h"
#include "core/gfx/region.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "core/window/window.h"
#include "discrete/centred_square.h"

#include <algorithm>
#include <cmath>

namespace korvex::discrete {

using namespace gfx;

namespace {

Rect shrink(const Rect& r, int n) {
    return r.inflate(-n, -n);
}

} // namespace

// Any non-zero value counts as on. The stored colour may be a system colour index, so it is
// translated at each drawing and follows a changed colour scheme.
Color CLedCtrl::lampColor() const {
    return translateColor(value_ != 0 ? colorOn_ : colorOff_);
}

// The content rectangle is relative to the memory surface, while ledRect_ is in window
// coordinates: content left 4 with bounds left 10 gives 14. redrawLamp depends on this rectangle,
// so it stays empty until the first full paint.
void CLedCtrl::drawContent(Surface& memory, const Rect& content, const Rect& bounds) {
    ledRect_ = content.offset(bounds.left, bounds.top);
    setFocusRect(ledRect_);
    drawLamp(memory, content, true);
}

void CLedCtrl::drawLamp(Surface& surface, const Rect& r, bool postFocus) {
    if (style_ == 1)
        drawRectangularLamp(surface, r);
    else
        drawRoundLamp(surface, r, postFocus);
}

// An empty label returns before the surface is touched. Otherwise the earlier font is selected
// back, but the text colour and background mode stay changed.
void CLedCtrl::drawActiveLabel(Surface& surface, const Rect& r) {
    const objects::CLabel& label = value_ != 0 ? *onLabel_ : *offLabel_;
    if (label.text().empty()) return;
    surface.setBkMode(TRANSPARENT);
    const FontPtr previous = surface.selectFont(Font::create(label.fontDescription()));
    surface.setTextColor(translateColor(label.color()));
    surface.drawText(label.text(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    surface.selectFont(previous);
}

// The message is posted rather than sent, so it is handled after the current drawing has finished.
void CLedCtrl::postFocusMessage() {
    if (windowHasFocus()) window()->postMessage(window::WM_SETFOCUS);
}

void CLedCtrl::drawRectangularLamp(Surface& surface, const Rect& r) {
    surface.fillRect(r, createSolidBrush(lampColor()));
    // The edge lies 2 pixels outside the lamp. In redrawLamp the bitmap is exactly lamp-sized, so
    // the edge falls outside it and the one on the window stays.
    surface.drawEdge(r.inflate(2, 2), BDR_RAISEDOUTER, BF_RECT);
    drawActiveLabel(surface, r);
    postFocusMessage();
}

void CLedCtrl::drawRoundLamp(Surface& surface, const Rect& r, bool postFocus) {
    if (postFocus) postFocusMessage();

    const Rect square = centredSquare(r);
    const int s = square.right - square.left;
    if (s <= 0) return;

    const Rect outer = square;
    // The bezel is a sixteenth of the diameter but at least 2 pixels: 64 gives 4, and 40 gives 2.
    int t = s / 16;
    if (t <= 2) t = 2;
    const Rect inner = shrink(outer, t);

    // Sunken bezel: light lower-right half, dark upper-left half.
    const Color back = translateColor(backColor());
    const int cx = (outer.left + outer.right) / 2;
    const int cy = (outer.top + outer.bottom) / 2;
    // Angles run counter-clockwise from three o'clock, and y is subtracted because it grows
    // downwards. The points only give a direction, so they may lie outside the circle: for s =
    // 100, 40 degrees gives cx + 76, cy - 64.
    auto direction = [&](double degrees) {
        const double a = degrees * M_PI / 180.0;
        return Point{cx + static_cast<int>(std::trunc(std::cos(a) * s)),
                     cy - static_cast<int>(std::trunc(std::sin(a) * s))};
    };
    const Pen previousPen = surface.selectStockPen(NULL_PEN);
    const Brush previousBrush = surface.selectBrush(createSolidBrush(shadeColor(back, 32)));
    // A pie runs counter-clockwise from its first point to its second, so 220 to 40 degrees passes
    // through the bottom and the right. The null pen keeps an outline from showing along the seam.
    surface.pie(outer, direction(220), direction(40));
    surface.selectBrush(createSolidBrush(shadeColor(back, -32)));
    surface.pie(outer, direction(40), direction(220));
    surface.selectBrush(previousBrush);
    surface.selectPen(previousPen);

    // Shadow: the crescent of the inner circle that a copy moved up-left does not cover.
    int k = s / 15;
    if (k <= 2) k = 2;
    const Region innerDisc = Region::ellipse(inner);
    // The overlap with the shifted copy loses its lower-right rim, which becomes the shadow. A
    // diameter of 60 shifts by 4 pixels, and small lamps shift by 2.
    const Region body0 = innerDisc.intersect(innerDisc.offset(-k, -k));
    const Color lamp = lampColor();
    surface.fillRegion(innerDisc.subtract(body0), createSolidBrush(shadeColor(lamp, -64)));

    // Highlight: a crescent at the upper left of a smaller circle.
    const int m = std::max(s / 6, 1);
    const Region h = Region::ellipse(shrink(inner, m));
    // Here the copy moves down-right, so what remains is the upper-left rim. With a diameter of 60
    // the shift is 10 pixels.
    const Region highlight = h.subtract(h.intersect(h.offset(m, m)));
    surface.fillRegion(highlight, createSolidBrush(sysColor(COLOR_BTNHIGHLIGHT)));

    // Body, which also clips the label.
    const Region body = body0.subtract(highlight);
    surface.selectClipRegion(body);
    surface.fillRegion(body, createSolidBrush(lamp));
    drawActiveLabel(surface, inner);
}

// Without a window, or before the first full paint has set ledRect_, there is nowhere to draw, so
// the control is invalidated instead. The counter rises in either case.
void CLedCtrl::redrawLamp() {
    ++lampUpdates_;
    window::Window* w = window();
    if (w == nullptr || ledRect_.empty()) {
        invalidateControl();
        return;
    }
    Surface dc = w->getDC(ledRect_);
    std::unique_ptr<Surface> memory = dc.createCompatible();
    if (!memory) {
        invalidateControl();
        return;
    }
    Bitmap bitmap(ledRect_.width(), ledRect_.height());
    memory->selectBitmap(&bitmap);
    // The present window pixels are copied in first because the round lamp leaves the corners of
    // the rectangle unpainted; without this the copy back would overwrite the background there.
    memory->bitBlt(0, 0, ledRect_.width(), ledRect_.height(), dc, ledRect_.left, ledRect_.top,
                   SRCCOPY);
    drawLamp(*memory, Rect{0, 0, ledRect_.width(), ledRect_.height()}, false);
    dc.bitBlt(ledRect_.left, ledRect_.top, ledRect_.width(), ledRect_.height(), *memory, 0, 0,
              SRCCOPY);
    // The bitmap is declared after the memory surface and so is destroyed first. It must be
    // deselected before that, since a bitmap still selected in a device context cannot be deleted.
    memory->selectBitmap(nullptr);
}

} // namespace korvex::discrete
