/*
 * Computes where rectangles go when they are aligned, spaced out, or snapped while being moved or
 * resized. The functions keep no state and leave their input alone: the first two return a new
 * list in the caller's order, the snapping ones a corrected shift or position. Snapping prefers
 * the lines of other rectangles and falls back to the grid, deciding for each axis separately.
 */
#include "panel/editing/arrangement.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace korvex::panel::editing {

namespace {

// Rounds to the nearest multiple, with ties going up: for a grid of 10, 15 gives 20 and -15 gives
// -10. Negative values need their own formula because integer division truncates towards zero; -7
// on a grid of 5 has -10 below it and ends at -5. A grid of zero or less turns rounding off.
int roundToGrid(int value, int grid) {
    if (grid <= 0) return value;
    const int down = value >= 0 ? value / grid * grid : -((-value + grid - 1) / grid) * grid;
    return value - down >= grid - (value - down) ? down + grid : down;
}

// The lines of a rectangle along one axis: its two edges and its centre.
struct Lines {
    int values[3];
};

Lines linesOf(const gfx::Rect& r, Axis axis) {
    if (axis == Axis::Horizontal) return {{r.left, (r.left + r.right) / 2, r.right}};
    return {{r.top, (r.top + r.bottom) / 2, r.bottom}};
}

// The smallest shift (within tolerance) that puts a line of `moving` on a line of another.
std::optional<std::pair<int, int>> nearestLine(const gfx::Rect& moving, Axis axis,
                                               std::span<const gfx::Rect> others, int tolerance) {
    std::optional<std::pair<int, int>> best; // shift, line
    const Lines mine = linesOf(moving, axis);
    for (const gfx::Rect& other : others) {
        const Lines theirs = linesOf(other, axis);
        for (int m : mine.values)
            for (int t : theirs.values) {
                const int shift = t - m;
                // The tolerance is inclusive. Only a strictly smaller shift replaces the best one,
                // so of two equally near lines the one found first wins: after 3, a shift of -3 is
                // ignored but -2 is taken.
                if (std::abs(shift) <= tolerance &&
                    (!best || std::abs(shift) < std::abs(best->first)))
                    best = std::pair{shift, t};
            }
    }
    return best;
}

} // namespace

std::vector<gfx::Rect> aligned(std::span<const gfx::Rect> rects, Alignment alignment) {
    std::vector<gfx::Rect> out(rects.begin(), rects.end());
    if (out.empty()) return out;
    // The reference points into the input, not into the copy being changed. The first rectangle is
    // the anchor and gets a shift of zero.
    const gfx::Rect& a = rects.front();
    for (gfx::Rect& r : out) {
        int dx = 0, dy = 0;
        switch (alignment) {
        case Alignment::Left:
            dx = a.left - r.left;
            break;
        case Alignment::Right:
            dx = a.right - r.right;
            break;
        case Alignment::Top:
            dy = a.top - r.top;
            break;
        case Alignment::Bottom:
            dy = a.bottom - r.bottom;
            break;
        case Alignment::HorizontalCentres:
            // Centres are compared, not edges: with an anchor from 0 to 100, a rectangle from 20
            // to 50 moves by 50 - 35 = 15.
            dx = (a.left + a.right) / 2 - (r.left + r.right) / 2;
            break;
        case Alignment::VerticalCentres:
            dy = (a.top + a.bottom) / 2 - (r.top + r.bottom) / 2;
            break;
        }
        r = r.offset(dx, dy);
    }
    return out;
}

std::vector<gfx::Rect> distributed(std::span<const gfx::Rect> rects, Axis axis) {
    std::vector<gfx::Rect> out(rects.begin(), rects.end());
    // With fewer than three there is no inner rectangle to move, as the outer two stay put.
    if (out.size() < 3) return out;
    const bool horizontal = axis == Axis::Horizontal;
    const auto start = [&](const gfx::Rect& r) { return horizontal ? r.left : r.top; };
    const auto length = [&](const gfx::Rect& r) { return horizontal ? r.width() : r.height(); };
    std::vector<std::size_t> order(out.size());
    // Indices are sorted instead of the rectangles, so the result keeps the caller's order; the
    // stable sort does the same for equal starts.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return start(out[a]) < start(out[b]); });
    const gfx::Rect& first = out[order.front()];
    const gfx::Rect& last = out[order.back()];
    long long occupied = 0;
    for (const gfx::Rect& r : out)
        occupied += length(r);
    const long long span = static_cast<long long>(start(last)) + length(last) - start(first);
    const long long gaps = static_cast<long long>(out.size()) - 1;
    // Starts at 0, 30 and 91 with lengths of 10 give a span of 101 and 71 free, so the gaps are 36
    // and 35 and the middle one moves to 46. When the lengths exceed the span, this is negative
    // and the rectangles overlap: -10 over two gaps is -5 each.
    const long long free = span - occupied;
    long long position = start(first);
    for (std::size_t k = 0; k < order.size(); ++k) {
        gfx::Rect& r = out[order[k]];
        // Spread the remainder over the first gaps, so the last stays exactly where it was.
        const long long gap = free / gaps + (static_cast<long long>(k) < free % gaps ? 1 : 0);
        if (k > 0 && k + 1 < order.size()) {
            const int shift = static_cast<int>(position - start(r));
            r = horizontal ? r.offset(shift, 0) : r.offset(0, shift);
        }
        position += length(r) + gap;
    }
    return out;
}

Snap snapMove(const gfx::Rect& moving, int dx, int dy, std::span<const gfx::Rect> others,
              const SnapSettings& settings) {
    Snap snap{dx, dy, std::nullopt, std::nullopt};
    const gfx::Rect moved = moving.offset(dx, dy);
    std::optional<std::pair<int, int>> x, y;
    if (settings.toControls) {
        x = nearestLine(moved, Axis::Horizontal, others, settings.tolerance);
        y = nearestLine(moved, Axis::Vertical, others, settings.tolerance);
    }
    // The lines were compared at the already shifted position, so the correction is added to the
    // requested shift. A guide is set only here; it stays empty after a grid snap.
    if (x) {
        snap.dx += x->first;
        snap.guideX = x->second;
    } else {
        // The edge is rounded, not the shift: from 3, a move by 6 reaches 9, rounds to 10 on a
        // grid of 5, and gives a shift of 7.
        snap.dx = roundToGrid(moved.left, settings.grid) - moving.left;
    }
    if (y) {
        snap.dy += y->first;
        snap.guideY = y->second;
    } else {
        snap.dy = roundToGrid(moved.top, settings.grid) - moving.top;
    }
    return snap;
}

int snapEdge(int position, Axis axis, std::span<const gfx::Rect> others,
             const SnapSettings& settings) {
    if (settings.toControls) {
        // A rectangle without extent has both edges and its centre at the position, so nearestLine
        // treats it as a single line. The zeros on the other axis are not looked at.
        const gfx::Rect line = axis == Axis::Horizontal ? gfx::Rect{position, 0, position, 0}
                                                        : gfx::Rect{0, position, 0, position};
        if (const auto near = nearestLine(line, axis, others, settings.tolerance))
            return position + near->first;
    }
    return roundToGrid(position, settings.grid);
}

} // namespace korvex::panel::editing
