/*
 * Paints part of a window into an off-screen bitmap and copies the result over in one transfer, so
 * half-drawn states do not reach the window. It also returns false when no memory surface can be
 * created.
 */
#include "gauges/window_redraw.h"

#include "core/gfx/bitmap.h"
#include "core/gfx/surface.h"
#include "core/window/window.h"

#include <memory>

namespace korvex::gauges {

using namespace gfx;

bool redrawOnWindow(window::Window* window, const Rect& area, RedrawBackground background,
                    const std::function<void(Surface&, const Rect&)>& draw) {
    if (window == nullptr || area.empty()) return false;
    Surface dc = window->getDC(area);
    std::unique_ptr<Surface> memory = dc.createCompatible();
    if (!memory) return false;
    const int w = area.width(), h = area.height();
    Bitmap bitmap(w, h);
    memory->selectBitmap(&bitmap);
    if (background == RedrawBackground::FromWindow)
        memory->bitBlt(0, 0, w, h, dc, area.left, area.top, SRCCOPY);
    draw(*memory, Rect{0, 0, w, h});
    dc.bitBlt(area.left, area.top, w, h, *memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the surface, being declared later, so it must be deselected
    // first.
    memory->selectBitmap(nullptr);
    return true;
}

} // namespace korvex::gauges
