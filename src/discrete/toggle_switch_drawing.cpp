// The ToggleSwitch's drawing: the raised socket, the state's label, the lever body and end,
// the caption of a disabled switch, and the direct redraw of the switch on the window.
#include "discrete/centred_square.h"
#include "discrete/toggle_switch.h"

#include "core/gfx/color_shade.h"
#include "core/gfx/font.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "core/window/window.h"

#include <algorithm>
#include <array>

namespace korvex::discrete {

using namespace gfx;

namespace {

// Applied to the lever body when on and to the lever end when off, so one of the two faces differs
// from the plain state colour in either position.
constexpr int kLeverShade = -64;

// Empty text returns before a font is created. The previous font is selected again afterwards, but
// the text colour stays changed, so each caller of drawText has to set its own.
void drawLabel(Surface& surface, const objects::CLabel& label, const Rect& r, unsigned flags) {
    if (label.text().empty()) return;
    const FontPtr previous = surface.selectFont(Font::create(label.fontDescription()));
    surface.setTextColor(translateColor(label.color()));
    surface.drawText(label.text(), r, flags);
    surface.selectFont(previous);
}

void fillOutlined(Surface& surface, std::span<const Point> points, Color fill) {
    const Brush previousBrush = surface.selectBrush(createSolidBrush(fill));
    const Pen previousPen = surface.selectStockPen(BLACK_PEN);
    surface.polygon(points);
    surface.selectPen(previousPen);
    surface.selectBrush(previousBrush);
}

} // namespace

int CToggleSwCtrl::drawCaption(Surface& memory, const Rect& r) {
    if (enabled()) return BlockControl::drawCaption(memory, r);
    return drawEtchedCaption(memory, r);
}

// The picture is drawn in the memory surface's coordinates, while switchRect_ and leverRegion_ are
// kept in window coordinates for hit tests and redrawSwitch. With bounds.left at 10, a
// content.left of 3 is stored as 13.
void CToggleSwCtrl::drawContent(Surface& memory, const Rect& content, const Rect& bounds) {
    switchRect_ = content.offset(bounds.left, bounds.top);
    setFocusRect(switchRect_);
    leverRegion_ = drawSwitch(memory, content).offset(bounds.left, bounds.top);
}

// Draws the switch for shownState_ inside the given rectangle and returns the lever's outline in
// the same coordinates. Both callers must offset that region to the window before storing it.
Region CToggleSwCtrl::drawSwitch(Surface& surface, const Rect& a) {
    const Rect rc = a.inflate(-2, -2);
    surface.setBkMode(TRANSPARENT);
    const bool on = shownState_ != 0;

    // Raised socket.
    Rect s = centredSquare(rc);
    // A third is taken off each side: a square 90 wide gives an inset of 30 and a socket 30 wide.
    const int inset = std::max(s.width() / 3, 1);
    s = s.inflate(-inset, -inset);
    const Region disc = Region::ellipse(s);
    surface.fillRegion(disc, createSolidBrush(sysColor(COLOR_BTNFACE)));
    // The disc moved one pixel down and right, less the disc itself, leaves a thin crescent of
    // shadow. The opposite move below leaves the highlight, which makes the socket look raised.
    surface.fillRegion(disc.offset(1, 1).subtract(disc), createSolidBrush(sysColor(COLOR_BTNSHADOW)));
    surface.fillRegion(disc.offset(-1, -1).subtract(disc),
                       createSolidBrush(sysColor(COLOR_BTNHIGHLIGHT)));
    const int cx = (s.left + s.right) / 2;
    const int cy = (s.top + s.bottom) / 2;
    // Half the width of the lever's base: a socket 30 wide gives 7, so the base spans 14 pixels.
    const int q = std::max((s.right - s.left) / 4, 1);

    // With style 0 the lever points up when on, so the label goes to the bottom edge, clear of the
    // lever end.
    if (on)
        drawLabel(surface, *onLabel_, rc, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
    else
        drawLabel(surface, *offLabel_, rc, DT_SINGLELINE | DT_CENTER);

    // Lever body from the socket to the end line, then the lever end beyond it.
    std::array<Point, 6> p; // P0 .. P5
    // P0 and P1 are the base at the socket, P2 and P3 the end line, P4 and P5 the tip. With rc.top
    // at 2 and a height of 80, the on state gives e 10, yEnd 12 and yTip 2.
    if (style_ == 0) {
        const int e = std::max(rc.height() / 8, 1);
        const int yEnd = on ? rc.top + e : rc.bottom - e;
        const int yTip = on ? rc.top : rc.bottom - 1;
        p = {Point{cx - q, cy}, Point{cx + q, cy}, Point{rc.right - 1, yEnd},
             Point{rc.left + 1, yEnd}, Point{rc.left + 5, yTip}, Point{rc.right - 5, yTip}};
    } else {
        // The same shape lying on its side, pointing left when on. With rc.left at 2 and a width
        // of 80, the off state puts xEnd at 72 and xTip at 81.
        const int e = std::max(rc.width() / 8, 1);
        const int xEnd = on ? rc.left + e : rc.right - e;
        const int xTip = on ? rc.left + 1 : rc.right - 1;
        p = {Point{cx, cy - q}, Point{cx, cy + q}, Point{xEnd, rc.bottom - 1},
             Point{xEnd, rc.top}, Point{xTip, rc.top + 4}, Point{xTip, rc.bottom - 5}};
    }
    const Color colorOn = translateColor(colorOn_);
    const Color colorOff = translateColor(colorOff_);
    const int previousMode = surface.setPolyFillMode(WINDING);
    const std::array<Point, 4> body{p[0], p[1], p[2], p[3]};
    fillOutlined(surface, body, on ? shadeColor(colorOn, kLeverShade) : colorOff);
    const std::array<Point, 4> end{p[2], p[3], p[4], p[5]};
    fillOutlined(surface, end, on ? colorOn : shadeColor(colorOff, kLeverShade));
    surface.setPolyFillMode(previousMode);

    if (windowHasFocus()) window()->postMessage(window::WM_SETFOCUS);
    // P5 comes before P4 here so that the points walk round the lever's edge. In index order the
    // path would cut across the end line and miss part of the outline.
    const std::array<Point, 6> outline{p[0], p[1], p[2], p[5], p[4], p[3]};
    return Region::polygon(outline, WINDING);
}

// Redraws the switch without waiting for a paint. With no window, no rectangle from an earlier
// paint or no memory surface, it falls back to invalidating the control.
void CToggleSwCtrl::redrawSwitch() {
    ++switchRedraws_;
    window::Window* w = window();
    if (w == nullptr || switchRect_.empty()) {
        invalidateControl();
        return;
    }
    Surface dc = w->getDC(switchRect_);
    std::unique_ptr<Surface> memory = dc.createCompatible();
    if (!memory) {
        invalidateControl();
        return;
    }
    const Rect local{0, 0, switchRect_.width(), switchRect_.height()};
    Bitmap bitmap(local.right, local.bottom);
    memory->selectBitmap(&bitmap);
    // drawSwitch does not paint the area around the socket and lever, so the background is filled
    // first to cover the lever's former position.
    memory->fillRect(local, createSolidBrush(translateColor(backColor())));
    const Region lever = drawSwitch(*memory, local);
    dc.bitBlt(switchRect_.left, switchRect_.top, local.right, local.bottom, *memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory surface, being declared after it, so it must be
    // deselected first.
    memory->selectBitmap(nullptr);
    // The lever has moved with the state, so the region that the cursor and clicks are tested
    // against must move with it.
    leverRegion_ = lever.offset(switchRect_.left, switchRect_.top);
}

} // namespace korvex::discrete
