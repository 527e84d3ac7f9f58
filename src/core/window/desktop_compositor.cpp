// Compositing: the desktop's windows, their frames and scroll bars into one screen bitmap.

#include "core/gfx/surface.h"
#include "core/window/desktop.h"

#include <algorithm>

namespace korvex::window {

namespace {

// The destination is clipped to the screen, but source rows and columns count from the unclipped
// client corner. With client.left at -10, shown.left is 0 and copying starts at source column 10.
// The bitmap must cover the whole visible part of the client area.
void copyClientPixels(gfx::Bitmap& screen, const gfx::Bitmap& pixels, const gfx::Rect& client) {
    const gfx::Rect shown = client.intersect(screen.bounds());
    if (shown.empty()) return;
    for (int y = shown.top; y < shown.bottom; ++y) {
        const gfx::Pixel* from = pixels.row(y - client.top) + (shown.left - client.left);
        std::copy_n(from, shown.width(), screen.row(y) + shown.left);
    }
}

} // namespace

gfx::Bitmap Desktop::composite() const {
    gfx::Bitmap screen(size_.cx, size_.cy, gfx::toPixel(background_));
    gfx::Surface surface(screen);
    // Later windows paint over earlier ones, so zOrder_ runs from the bottom window to the top.
    for (WindowHandle handle : zOrder_) {
        const Window* window = find(handle);
        if (!window || !window->isVisible()) continue;
        const gfx::Rect rect = window->windowRect();
        const gfx::Region visible = gfx::Region::rect(rect);
        surface.selectClipRegion(visible);
        drawWindowFrame(surface, rect, window->appliedFrameStyles());

        // This writes to the bitmap directly, outside the surface's clip region, hence the
        // clipping in copyClientPixels.
        copyClientPixels(screen, window->clientPixels(), window->clientRectOnScreen());
        if (window->hasHorizontalScrollBar()) {
            drawScrollBar(surface, window->horizontalScrollBarRect(),
                          window->horizontalScrollBar());
        }
    }
    return screen;
}

} // namespace korvex::window
