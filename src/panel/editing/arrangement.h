#pragma once
// The geometry of arranging controls, on plain rectangles: aligning a selection to its first
// control, spreading it evenly, and snapping a dragged rectangle to a grid and to the edges and
// centres of the other controls, as form designers do.

#include "core/gfx/geometry.h"

#include <optional>
#include <span>
#include <vector>

namespace korvex::panel::editing {

enum class Alignment { Left, Right, Top, Bottom, HorizontalCentres, VerticalCentres };
enum class Axis { Horizontal, Vertical };

// Every rectangle moved (not resized) to line up with the first one.
std::vector<gfx::Rect> aligned(std::span<const gfx::Rect> rects, Alignment alignment);

// The rectangles moved along `axis` so the gaps between neighbours are equal; the first and the
// last (in their order along the axis) stay. Fewer than three: unchanged.
std::vector<gfx::Rect> distributed(std::span<const gfx::Rect> rects, Axis axis);

struct SnapSettings {
    int grid = 8;      // 0 or less: no grid
    int tolerance = 5; // how close, in pixels, an edge must come to snap
    bool toControls = true;
};

// Where a drag lands: the offset to use and the lines it snapped to (for guides).
struct Snap {
    int dx = 0;
    int dy = 0;
    std::optional<int> guideX; // the panel x a vertical edge or centre snapped to
    std::optional<int> guideY;
};

// Snaps `moving` offset by (dx, dy): an edge or centre within tolerance of another control's
// edge or centre snaps there (that wins over the grid); otherwise the top-left corner goes to the
// nearest grid point.
Snap snapMove(const gfx::Rect& moving, int dx, int dy, std::span<const gfx::Rect> others,
              const SnapSettings& settings);

// Snaps one dragged edge position (of a resize) the same way: to another control's edge within
// tolerance, else to the grid.
int snapEdge(int position, Axis axis, std::span<const gfx::Rect> others,
             const SnapSettings& settings);

} // namespace korvex::panel::editing
