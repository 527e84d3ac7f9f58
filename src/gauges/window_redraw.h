#pragma once
// Direct redraw of a part of a gauge's window (a moving indicator, the value line) through an
// off-screen bitmap of that part's size, copied onto the window in one transfer.

#include "core/gfx/geometry.h"

#include <functional>

namespace korvex::gfx {
class Surface;
}
namespace korvex::window {
class Window;
}

namespace korvex::gauges {

enum class RedrawBackground {
    Blank,      // the drawing paints the whole area itself
    FromWindow, // the area's window pixels are copied in first
};

// `draw` paints into a surface whose (0, 0, width, height) is `area` (window client
// coordinates). Returns false, drawing nothing, when there is no window or the area is empty;
// the caller then invalidates the control instead.
bool redrawOnWindow(window::Window* window, const gfx::Rect& area, RedrawBackground background,
                    const std::function<void(gfx::Surface&, const gfx::Rect&)>& draw);

} // namespace korvex::gauges
