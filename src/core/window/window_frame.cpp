/*
 * Turns style bits into frame measurements and draws the frame they describe. Shared predicates
 * sort the styles into static, big and thin frames, and the thickness used by the layout has to
 * agree with the lines drawn, so a change to one needs the matching change in the other.
 */
#include "core/window/window_frame.h"

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "core/window/scroll_bar.h"

#include <algorithm>

namespace korvex::window {

namespace {

constexpr int kClientEdge = 2; // SM_CXEDGE

bool hasStaticOuterFrame(const FrameStyles& s) {
    return (s.exStyle & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) == WS_EX_STATICEDGE;
}
bool hasBigFrame(const FrameStyles& s) {
    return (s.style & WS_DLGFRAME) || (s.exStyle & WS_EX_DLGMODALFRAME);
}
bool hasThinFrame(const FrameStyles& s) {
    return (s.style & WS_BORDER) && !hasBigFrame(s);
}

int outerThickness(const FrameStyles& s) {
    int adjust = 0;
    if (hasStaticOuterFrame(s))
        adjust = 1;
    else if (hasBigFrame(s))
        adjust = 2;
    // One line, however many of these bits are set. A dialog frame with a static edge gives 1 + 1
    // = 2, since the static test above wins over the big one.
    if ((s.style & (WS_BORDER | WS_DLGFRAME)) || (s.exStyle & WS_EX_DLGMODALFRAME)) ++adjust;
    return adjust;
}

gfx::Rect shrink(const gfx::Rect& r, int by) {
    gfx::Rect s = r.inflate(-by, -by);
    // Shrinking 0 to 3 by 2 gives 2 to 1, which is closed up to an empty 2 to 2.
    s.right = std::max(s.left, s.right);
    s.bottom = std::max(s.top, s.bottom);
    return s;
}

} // namespace

int frameThickness(const FrameStyles& styles) {
    return outerThickness(styles) + ((styles.exStyle & WS_EX_CLIENTEDGE) ? kClientEdge : 0);
}

FrameLayout layoutFrame(const gfx::Rect& windowRect, const FrameStyles& styles) {
    FrameLayout layout;
    layout.client = shrink(windowRect, frameThickness(styles));
    // Strictly taller, so at least one client row is left above the bar.
    if ((styles.style & WS_HSCROLL) && layout.client.height() > kScrollBarHeight) {
        layout.horizontalBar = {layout.client.left, layout.client.bottom - kScrollBarHeight,
                                layout.client.right, layout.client.bottom};
        layout.client.bottom -= kScrollBarHeight;
    }
    return layout;
}

void drawWindowFrame(gfx::Surface& surface, const gfx::Rect& windowRect,
                     const FrameStyles& styles) {
    gfx::Rect r = windowRect;
    if (hasStaticOuterFrame(styles)) {
        // BF_ADJUST moves r inside the edge just drawn, so the next line falls within it.
        surface.drawEdge(r, gfx::BDR_SUNKENOUTER, gfx::BF_RECT | gfx::BF_ADJUST);
    } else if (hasBigFrame(styles)) {
        surface.drawEdge(r, gfx::EDGE_RAISED, gfx::BF_RECT | gfx::BF_ADJUST);
    }
    if (hasBigFrame(styles)) {
        surface.frameRect(r, gfx::createSolidBrush(gfx::sysColor(gfx::COLOR_BTNFACE)));
        r = shrink(r, 1);
    } else if (hasThinFrame(styles)) {
        surface.frameRect(r, gfx::createSolidBrush(gfx::sysColor(gfx::COLOR_WINDOWFRAME)));
        r = shrink(r, 1);
    }
    if (styles.exStyle & WS_EX_CLIENTEDGE) surface.drawEdge(r, gfx::EDGE_SUNKEN, gfx::BF_RECT);
}

} // namespace korvex::window
