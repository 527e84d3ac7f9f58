/*
 * Paints a horizontal scroll bar onto a surface from the geometry and the pressed part that a
 * ScrollBar reports, keeping no state of its own. The work runs back to front: the track, the page
 * area being held, the arrow buttons, then the thumb, since later fills cover earlier ones. The
 * pens and brushes selected for the arrows are undone by a save and restore around the whole
 * drawing.
 */
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "core/window/scroll_bar.h"

#include <algorithm>
#include <array>

namespace korvex::window {

namespace {

using gfx::Rect;

// The classic track: button highlight and button face in a checkerboard.
void drawTrack(gfx::Surface& surface, const Rect& track) {
    if (track.empty()) return;
    surface.fillRect(track, gfx::createSolidBrush(gfx::sysColor(gfx::COLOR_BTNHIGHLIGHT)));
    const gfx::Color face = gfx::sysColor(gfx::COLOR_BTNFACE);
    for (int y = track.top; y < track.bottom; ++y) {
        // The start is shifted so that x + y is even for the face pixels: with left 10 and y 5, x
        // starts at 11. The pattern thus hangs on surface coordinates and does not slide when the
        // track's left edge moves.
        for (int x = track.left + ((y + track.left) & 1); x < track.right; x += 2) {
            surface.setPixel(x, y, face);
        }
    }
}

void drawButton(gfx::Surface& surface, const Rect& box, bool pressed) {
    if (box.empty()) return;
    surface.fillRect(box, gfx::createSolidBrush(gfx::sysColor(gfx::COLOR_BTNFACE)));
    if (pressed) {
        surface.frameRect(box, gfx::createSolidBrush(gfx::sysColor(gfx::COLOR_BTNSHADOW)));
    } else {
        surface.drawEdge(box, gfx::EDGE_RAISED, gfx::BF_RECT);
    }
}

// A solid triangle pointing left or right, centred in the button.
void drawArrow(gfx::Surface& surface, const Rect& box, bool pointsLeft, bool enabled,
               bool pressed) {
    const int size = std::max(1, std::min(box.width(), box.height()) / 4);
    const int shift = pressed ? 1 : 0;
    const int cx = box.left + box.width() / 2 + shift;
    const int cy = box.top + box.height() / 2 + shift;
    // In a 16 by 16 box at the origin, size is 4 and the centre (8, 8): the left arrow has its tip
    // at x 5 and its base at 9, the right one at 11 and 7.
    const int tip = pointsLeft ? cx - size / 2 - 1 : cx + size / 2 + 1;
    const int base = pointsLeft ? tip + size : tip - size;
    auto paint = [&](int dx, int dy, gfx::Color color) {
        std::array<gfx::Point, 3> points{gfx::Point{tip + dx, cy + dy},
                                         gfx::Point{base + dx, cy - size + dy},
                                         gfx::Point{base + dx, cy + size + dy}};
        surface.selectPen(gfx::createPen(gfx::PS_SOLID, 1, color));
        surface.selectBrush(gfx::createSolidBrush(color));
        surface.polygon(points);
    };
    if (enabled) {
        paint(0, 0, gfx::sysColor(gfx::COLOR_BTNTEXT));
    } else {
        // The highlight copy, one pixel right and down, goes first so that the grey one covers all
        // but its lower right edge, which gives the etched look.
        paint(1, 1, gfx::sysColor(gfx::COLOR_BTNHIGHLIGHT));
        paint(0, 0, gfx::sysColor(gfx::COLOR_GRAYTEXT));
    }
}

} // namespace

void drawScrollBar(gfx::Surface& surface, const Rect& bar, const ScrollBar& scrollBar) {
    if (bar.empty()) return;
    const int level = surface.save();
    const ScrollBar::Layout l = scrollBar.layout(bar);
    const bool enabled = scrollBar.scrollable();
    using Part = ScrollBar::Part;
    const Part pressed = scrollBar.pressed();

    drawTrack(surface, l.track);
    if (pressed == Part::PageLeft || pressed == Part::PageRight) {
        Rect held = pressed == Part::PageLeft
                        ? Rect{l.track.left, bar.top, l.thumb.left, bar.bottom}
                        : Rect{l.thumb.right, bar.top, l.track.right, bar.bottom};
        surface.fillRect(held, gfx::createSolidBrush(gfx::sysColor(gfx::COLOR_3DDKSHADOW)));
    }
    drawButton(surface, l.leftArrow, pressed == Part::LeftArrow);
    drawArrow(surface, l.leftArrow, true, enabled, pressed == Part::LeftArrow);
    drawButton(surface, l.rightArrow, pressed == Part::RightArrow);
    drawArrow(surface, l.rightArrow, false, enabled, pressed == Part::RightArrow);
    // The thumb keeps its raised look even while it is held.
    drawButton(surface, l.thumb, false);
    surface.restore(level);
}

} // namespace korvex::window
