// 3-D edges in the classic scheme colours, and the focus rectangle.

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"

#include <algorithm>

namespace korvex::gfx {
namespace {

// Draws two-tone edges and a dotted focus frame on a surface. drawEdge takes a colour pair for the
// outer ring and then the inner one, and a single working rectangle shrinks after each ring, so
// the inner ring, the middle fill and the adjusted rectangle handed back each start where the last
// ring ended. Edges go through fillRect and so ignore the raster operation in the state; the focus
// frame collects one-pixel spans and inverts them in one paintArea call.
struct EdgeColours {
    Color topLeft;
    Color bottomRight;
};

// BF_MONO is tested before BF_FLAT, and both before the raised bit, so a mono or flat edge has the
// same colour on all sides.
EdgeColours outerColours(unsigned edge, unsigned flags) {
    if (flags & BF_MONO) return {sysColor(COLOR_WINDOWFRAME), sysColor(COLOR_WINDOWFRAME)};
    if (flags & BF_FLAT) return {sysColor(COLOR_BTNSHADOW), sysColor(COLOR_BTNSHADOW)};
    if (edge & BDR_RAISEDOUTER) return {sysColor(COLOR_3DLIGHT), sysColor(COLOR_3DDKSHADOW)};
    return {sysColor(COLOR_BTNSHADOW), sysColor(COLOR_BTNHIGHLIGHT)};
}

EdgeColours innerColours(unsigned edge, unsigned flags) {
    if (flags & BF_MONO) return {sysColor(COLOR_WINDOW), sysColor(COLOR_WINDOW)};
    if (flags & BF_FLAT) return {sysColor(COLOR_BTNFACE), sysColor(COLOR_BTNFACE)};
    if (edge & BDR_RAISEDINNER) return {sysColor(COLOR_BTNHIGHLIGHT), sysColor(COLOR_BTNSHADOW)};
    return {sysColor(COLOR_3DDKSHADOW), sysColor(COLOR_3DLIGHT)};
}

} // namespace

bool Surface::drawEdge(Rect& rect, unsigned edge, unsigned flags) {
    if (!bitmap_) return false;
    Rect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
           std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    const bool hasOuter = (edge & BDR_OUTER) != 0, hasInner = (edge & BDR_INNER) != 0;
    // One pass draws a one-pixel line on each requested side: top and left in the light colour
    // first, then bottom and right in the dark one (the dark sides own the shared corners).
    auto pass = [&](const EdgeColours& c) {
        // The outer ring can use up a small rectangle; the inner ring is then skipped.
        if (r.empty()) return;
        if (flags & BF_TOP)
            fillRect({r.left, r.top, r.right, r.top + 1}, createSolidBrush(c.topLeft));
        if (flags & BF_LEFT)
            fillRect({r.left, r.top, r.left + 1, r.bottom}, createSolidBrush(c.topLeft));
        if (flags & BF_BOTTOM)
            fillRect({r.left, r.bottom - 1, r.right, r.bottom}, createSolidBrush(c.bottomRight));
        if (flags & BF_RIGHT)
            fillRect({r.right - 1, r.top, r.right, r.bottom}, createSolidBrush(c.bottomRight));
        // Only sides that were drawn move in. With all four, 0..10 becomes 1..9 after the outer
        // ring and 2..8 after the inner one.
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    };
    if (hasOuter) pass(outerColours(edge, flags));
    if (hasInner) pass(innerColours(edge, flags));
    if ((flags & BF_MIDDLE) && !r.empty())
        fillRect(r, createSolidBrush(sysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE)));
    if (flags & BF_ADJUST) rect = r;
    return true;
}

bool Surface::drawEdge(const Rect& rect, unsigned edge, unsigned flags) {
    Rect copy = rect;
    // The copy is not const, so this picks the overload above and does not recurse.
    return drawEdge(copy, edge, flags & ~static_cast<unsigned>(BF_ADJUST));
}

bool Surface::drawFocusRect(const Rect& rect) {
    if (!bitmap_) return false;
    if (rect.empty()) return true;
    // A checkerboard on the frame, aligned to the surface, so a second call restores it.
    SpanList dots;
    const Rect near = localBounds().inflate(1, 1);
    auto row = [&](int y) {
        if (y < near.top || y >= near.bottom) return;
        // Dots sit where x + y is even: with left 3 and y 4 the sum is odd, so the row starts at x
        // 4.
        int first = rect.left + ((rect.left + y) & 1);
        // Skips an even distance to keep that parity, without walking the hidden pixels one by
        // one.
        if (first < near.left) first += (near.left - first) & ~1;
        for (int x = first; x < std::min(rect.right, near.right); x += 2)
            dots.push_back({y, x, x + 1});
    };
    row(rect.top);
    for (int y = std::max(rect.top + 1, near.top); y < std::min(rect.bottom - 1, near.bottom);
         ++y) {
        if (((rect.left + y) & 1) == 0) dots.push_back({y, rect.left, rect.left + 1});
        // In a rectangle one pixel wide both sides are the same column, which must be listed once.
        if (rect.right - 1 > rect.left && ((rect.right - 1 + y) & 1) == 0)
            dots.push_back({y, rect.right - 1, rect.right});
    }
    if (rect.bottom - 1 > rect.top) row(rect.bottom - 1);
    paintArea(Region::fromSpans(std::move(dots)), 0, R2_NOT);
    return true;
}

} // namespace korvex::gfx
