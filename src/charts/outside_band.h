#pragma once
// Drawing everywhere on a surface but inside one rectangle, the band, as ExcludeClipRect(band)
// would let it through: the scale strips of the chart axes, which take the fills and tick lines
// that reach across the plot.
//
// On a surface without a clip of its own, fills and solid one-pixel horizontal and vertical
// lines are cut around the band here, into the same pixels, and no clip region is built. Any
// other line, and all drawing on a surface that has a clip, goes through the surface's own
// exclusion of the band, which stays selected from then on (the caller restores the surface).

#include "core/gfx/brush.h"
#include "core/gfx/geometry.h"
#include "core/gfx/surface.h"

#include <span>
#include <vector>

namespace korvex::charts {

class OutsideBand {
public:
    OutsideBand(gfx::Surface& surface, const gfx::Rect& band);

    void fillRect(const gfx::Rect& rect, const gfx::Brush& brush);
    // MoveTo(from), LineTo(to) with the selected pen, for each segment in order.
    void lines(std::span<const gfx::LineSegment> segments);
    void line(gfx::Point from, gfx::Point to) {
        const gfx::LineSegment segment{from, to};
        lines({&segment, 1});
    }

private:
    // Selects the exclusion on the surface and draws through it from now on.
    void excludeOnSurface();
    // The parts of a one-pixel line outside the band, each as a line of its own.
    void cutAroundBand(const gfx::LineSegment& segment);

    gfx::Surface& surface_;
    gfx::Rect band_;
    bool cutHere_;
    std::vector<gfx::LineSegment> pieces_;
};

} // namespace korvex::charts
