/*
 * Draws fills and lines around a rectangle that must stay untouched. The constructor chooses
 * between cutting shapes here and leaving the work to the surface's clip, and cutHere_ holds that
 * choice. fillRect and lines cut while it is set; the first batch of lines that can't be cut
 * switches the object to the clip for good, and later calls pass straight through.
 */
#include "charts/outside_band.h"

#include "core/gfx/surface.h"

#include <algorithm>

namespace korvex::charts {

using namespace gfx;

namespace {

// Corners may come in either order; the cutting below relies on left <= right and top <= bottom.
Rect normalised(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

} // namespace

OutsideBand::OutsideBand(Surface& surface, const Rect& band)
    : surface_(surface), band_(band), cutHere_(!surface.clipRegion()) {
    if (!cutHere_) surface_.excludeClipRect(band_);
}

void OutsideBand::excludeOnSurface() {
    // The flag makes the exclusion happen once; repeated calls change nothing.
    if (!cutHere_) return;
    surface_.excludeClipRect(band_);
    cutHere_ = false;
}

void OutsideBand::fillRect(const Rect& rect, const Brush& brush) {
    const Rect r = normalised(rect);
    const Rect hidden = r.intersect(band_);
    // Once the surface excludes the band, or when the two don't overlap, one fill is enough.
    if (!cutHere_ || hidden.empty()) {
        surface_.fillRect(r, brush);
        return;
    }
    // The rows above and below the band, then the parts left and right of it in its rows.
    const Rect pieces[] = {{r.left, r.top, r.right, hidden.top},
                           {r.left, hidden.bottom, r.right, r.bottom},
                           {r.left, hidden.top, hidden.left, hidden.bottom},
                           {hidden.right, hidden.top, r.right, hidden.bottom}};
    for (const Rect& piece : pieces)
        if (!piece.empty()) surface_.fillRect(piece, brush);
}

void OutsideBand::cutAroundBand(const LineSegment& segment) {
    const Point from = segment.from, to = segment.to;
    if (from.y == to.y && from.x != to.x) {
        // The pixels LineTo paints, its end excluded, from left to right.
        const int y = from.y;
        // The range is half open, whichever way the line runs: from x = 10 to x = 5 LineTo paints
        // 10 down to 6, which gives x0 = 6 and x1 = 11.
        const int x0 = from.x < to.x ? from.x : to.x + 1, x1 = from.x < to.x ? to.x : from.x + 1;
        if (y < band_.top || y >= band_.bottom) {
            pieces_.push_back({{x0, y}, {x1, y}});
            return;
        }
        // With a band from 4 to 8, a line over 0 to 10 leaves 0 to 4 and 8 to 10. The min and max
        // also cover lines that end before the band or start after it.
        if (x0 < std::min(x1, band_.left))
            pieces_.push_back({{x0, y}, {std::min(x1, band_.left), y}});
        if (std::max(x0, band_.right) < x1)
            pieces_.push_back({{std::max(x0, band_.right), y}, {x1, y}});
    } else if (from.x == to.x && from.y != to.y) {
        const int x = from.x;
        // The same half-open range for a vertical line, with rows in place of columns.
        const int y0 = from.y < to.y ? from.y : to.y + 1, y1 = from.y < to.y ? to.y : from.y + 1;
        if (x < band_.left || x >= band_.right) {
            pieces_.push_back({{x, y0}, {x, y1}});
            return;
        }
        if (y0 < std::min(y1, band_.top))
            pieces_.push_back({{x, y0}, {x, std::min(y1, band_.top)}});
        if (std::max(y0, band_.bottom) < y1)
            pieces_.push_back({{x, std::max(y0, band_.bottom)}, {x, y1}});
    }
    // A line whose ends meet paints nothing.
}

void OutsideBand::lines(std::span<const LineSegment> segments) {
    if (segments.empty()) return;
    const Pen& pen = surface_.pen();
    if (pen.isNull()) {
        surface_.moveTo(segments.back().to); // draws nothing
        return;
    }
    // Wider pens paint beside the line, and a dash pattern would start anew at each piece, so
    // these can't be cut by their end points. One slanting segment sends the whole batch through
    // the clip, which keeps the drawing order.
    const bool cuttable =
        cutHere_ && pen.effectiveWidth() == 1 && pen.effectiveStyle() == PS_SOLID &&
        std::all_of(segments.begin(), segments.end(),
                    [](const LineSegment& s) { return s.from.x == s.to.x || s.from.y == s.to.y; });
    if (!cuttable) {
        excludeOnSurface();
        surface_.drawSegments(segments);
        return;
    }
    pieces_.clear();
    for (const LineSegment& segment : segments)
        cutAroundBand(segment);
    surface_.drawSegments(pieces_);
    // The last piece may end elsewhere, or there may be none, so the current position is set to
    // where the uncut lines would have left it.
    surface_.moveTo(segments.back().to);
}

} // namespace korvex::charts
