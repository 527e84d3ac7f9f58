// Shapes, paths and regions on a surface: each becomes an interior and an outline region,
// painted once per pixel by the painter. (Single line segments go by surface_lines.cpp.)

#include "core/gfx/line_geometry.h"
#include "core/gfx/shape_spans.h"
#include "core/gfx/surface.h"
#include "core/gfx/surface_runs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvex::gfx {
namespace {

// Turns shapes, paths and regions into pixels on the bitmap. A typical shape has its box put in
// order, then becomes an interior region and a Stroke of dash and gap pixels; paintShape takes the
// stroke out of the interior before painting either, so XOR and NOT touch a pixel once. Pen,
// brush, fill mode, clip and raster operation come from state_, but the calls that are handed a
// brush ignore that raster operation and simply overwrite. Without a bitmap the drawing calls
// return false.
Rect normalised(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// The `thickness`-deep frame along the inside of `frame`, only where it meets `limit`.
Region clippedRing(const Rect& frame, int thickness, const Rect& limit) {
    // Both rectangles are cut to the same limit, so where the frame reaches past it the cut itself
    // does not show up as a side of the ring.
    return Region::rect(frame.intersect(limit))
        .subtract(Region::rect(frame.inflate(-thickness, -thickness).intersect(limit)));
}

// The pixels arrive in walk order, and one can come twice where a path crosses itself, so this
// relies on fromSpans to sort and merge them.
Region pixelsToRegion(const std::vector<Point>& pixels) {
    SpanList spans;
    spans.reserve(pixels.size());
    for (const Point& p : pixels)
        spans.push_back({p.y, p.x, p.x + 1});
    return Region::fromSpans(std::move(spans));
}

} // namespace

Surface::Stroke Surface::strokeOfPath(std::span<const Point> points, bool closed) const {
    Stroke stroke;
    const Pen& pen = state_.pen;
    if (pen.isNull() || points.size() < 2) return stroke;
    // A closed path has one segment more, which the modulo below leads back to the first point:
    // three points give 0-1, 1-2 and 2-0.
    const std::size_t segments = closed ? points.size() : points.size() - 1;
    const int width = pen.effectiveWidth();
    // Grown by the pen width, so that a wide line centred just off the surface still leaves its
    // visible part.
    const Rect within = localBounds().inflate(width, width);
    if (width > 1) {
        // The segments are united before painting, so the overlap at a joint is painted once.
        for (std::size_t i = 0; i < segments; ++i)
            stroke.on = stroke.on.unite(
                wideLine(points[i], points[(i + 1) % points.size()], width, within));
        return stroke;
    }
    std::vector<Point> line, on, gaps;
    const std::span<const int> pattern = dashPattern(pen.effectiveStyle());
    // Kept outside the loop so that the dash pattern runs on round corners. Even phases are dashes
    // and odd ones gaps: with lengths 3 and 2, pixels 0 to 2 go to `on`, 3 and 4 to `gaps`, and
    // pixel 5 starts a dash again.
    std::size_t phase = 0;
    int left = pattern.empty() ? 0 : pattern[0];
    for (std::size_t i = 0; i < segments; ++i) {
        line.clear();
        Point from = points[i], to = points[(i + 1) % points.size()];
        if (!clipSegment(from, to, within)) continue;
        linePixels(from, to, line);
        for (const Point& p : line) {
            if (pattern.empty()) {
                on.push_back(p);
                continue;
            }
            (phase % 2 == 0 ? on : gaps).push_back(p);
            if (--left == 0) {
                phase = (phase + 1) % pattern.size();
                left = pattern[phase];
            }
        }
    }
    stroke.on = pixelsToRegion(on);
    // Where a path crosses itself a pixel can be both dash and gap; the dash wins, and the two
    // regions stay disjoint.
    stroke.gaps = pixelsToRegion(gaps).subtract(stroke.on);
    return stroke;
}

void Surface::paintStroke(const Stroke& stroke) {
    paintArea(stroke.on, state_.pen.color, state_.rop2);
    if (state_.bkMode == OPAQUE && !stroke.gaps.empty())
        paintArea(stroke.gaps, state_.bkColor, state_.rop2);
}

void Surface::paintShape(const Region& interior, const Stroke& outline) {
    if (!state_.brush.isNull()) {
        // Gaps are taken out of the interior even when the background mode is not OPAQUE.
        // paintStroke then leaves them alone, and what was on the surface shows through.
        const bool hasOutline = !outline.on.empty() || !outline.gaps.empty();
        const Region inside =
            hasOutline ? interior.subtract(outline.on).subtract(outline.gaps) : interior;
        paintArea(inside, state_.brush.color, state_.rop2);
    }
    paintStroke(outline);
}

bool Surface::fillRect(const Rect& rect, const Brush& brush) {
    if (!bitmap_) return false;
    if (brush.isNull()) return true;
    const Rect r = normalised(rect).intersect(localBounds());
    if (r.empty()) return true;
    const Pixel colour = toPixel(brush.color);
    const Region* clip = state_.clip ? &*state_.clip : nullptr;
    // A 100 by 50 bitmap filled whole becomes one run of 5000 pixels, long enough for the block
    // copies in fillPixels; row by row, each run of 100 would be too short for them.
    if (!clip && r.width() == bitmap_->width()) {
        // Whole rows of the bitmap are one contiguous run.
        fillPixels(pixelAt(r.left, r.top), static_cast<std::size_t>(r.width()) * r.height(),
                   colour);
        return true;
    }
    // When clipIsRect is false a clip must be set, since the span walk below dereferences it.
    if (state_.clipIsRect) {
        const Rect box = r.intersect(state_.clipRect);
        if (box.empty()) return true;
        const std::ptrdiff_t stride = bitmap_->width();
        Pixel* row = pixelAt(box.left, box.top);
        if (box.width() == 1) {
            // A one-pixel column (an edge, a tick): a pixel per row.
            for (int y = box.top; y < box.bottom; ++y, row += stride)
                *row = colour;
            return true;
        }
        for (int y = box.top; y < box.bottom; ++y, row += stride)
            fillPixels(row, static_cast<std::size_t>(box.width()), colour);
        return true;
    }
    // The clip's spans of those rows, in one pass.
    const SpanList& spans = clip->spans();
    // The binary search needs the spans sorted by row. It skips those above the rectangle, and the
    // loop stops at its bottom.
    auto it = std::lower_bound(spans.begin(), spans.end(), r.top,
                               [](const Span& s, int y) { return s.y < y; });
    for (; it != spans.end() && it->y < r.bottom; ++it) {
        const int l = std::max(r.left, it->x0), rr = std::min(r.right, it->x1);
        if (l < rr) fillPixels(pixelAt(l, it->y), static_cast<std::size_t>(rr - l), colour);
    }
    return true;
}

bool Surface::frameRect(const Rect& rect, const Brush& brush) {
    if (!bitmap_) return false;
    if (brush.isNull() || rect.empty()) return true;
    paintArea(clippedRing(normalised(rect), 1, localBounds().inflate(1, 1)), brush.color,
              R2_COPYPEN);
    return true;
}

bool Surface::invertRect(const Rect& rect) {
    if (!bitmap_) return false;
    // The operation is its own inverse, so a second call with the same rectangle and clip restores
    // the pixels.
    paintArea(Region::rect(normalised(rect).intersect(localBounds())), 0, R2_NOT);
    return true;
}

bool Surface::rectangle(const Rect& rectIn) {
    if (!bitmap_) return false;
    const Rect box = normalised(rectIn);
    // Cutting to a margin round the surface bounds the interior region, however large the
    // rectangle is.
    const Rect visible = box.intersect(localBounds().inflate(64, 64));
    Stroke outline;
    Rect inside = visible;
    const Pen& pen = state_.pen;
    if (!pen.isNull() && !box.empty()) {
        const int w = pen.effectiveWidth();
        if (w == 1 && pen.effectiveStyle() != PS_SOLID) {
            // Right and bottom are exclusive, so the stroked corners lie one pixel inside them.
            const Point corners[4] = {{box.left, box.top},
                                      {box.right - 1, box.top},
                                      {box.right - 1, box.bottom - 1},
                                      {box.left, box.bottom - 1}};
            outline = strokeOfPath(corners, true);
        } else {
            // A wide pen straddles the edge: width 5 grows the frame by 2, so the ring has 2
            // pixels outside the box and 3 inside. PS_INSIDEFRAME keeps the whole ring inside.
            const Rect frame = (w == 1 || pen.style == PS_INSIDEFRAME)
                                   ? box
                                   : box.inflate((w - 1) / 2, (w - 1) / 2);
            outline.on = clippedRing(frame, w, localBounds().inflate(1, 1));
        }
        // Only one pixel comes off here; paintShape subtracts the rest of a wide outline.
        inside = box.inflate(-1, -1).intersect(visible);
    }
    paintShape(Region::rect(inside), outline);
    return true;
}

bool Surface::ellipse(const Rect& boxIn) {
    if (!bitmap_) return false;
    const Rect box = normalised(boxIn);
    const Rect within = localBounds();
    const Pen& pen = state_.pen;
    if (pen.isNull()) {
        paintShape(ellipseArea(box, within), Stroke{});
        return true;
    }
    const int w = pen.effectiveWidth();
    const Rect frame =
        (w == 1 || pen.style == PS_INSIDEFRAME) ? box : box.inflate((w - 1) / 2, (w - 1) / 2);
    Stroke outline;
    // Only `on` is filled, so the outline is solid whatever the pen's dash style.
    outline.on = ellipseOutline(frame, w, within);
    // The interior less the outline: the frame holds the box, so what of the box's ellipse
    // the outline leaves is its overlap with the outline's inner ellipse.
    if (!state_.brush.isNull())
        paintArea(ellipseOverlap(box, frame.inflate(-w, -w), within), state_.brush.color,
                  state_.rop2);
    paintStroke(outline);
    return true;
}

bool Surface::polygon(std::span<const Point> points) {
    if (!bitmap_) return false;
    if (points.size() < 2) return false;
    const Rect within = localBounds();
    paintShape(polygonArea(points, state_.polyFillMode, within), strokeOfPath(points, true));
    return true;
}

bool Surface::polyline(std::span<const Point> points) {
    if (!bitmap_) return false;
    if (points.size() < 2) return false;
    // The path is painted as one stroke, so XOR toggles a crossing once. Unlike lineTo, this
    // leaves state_.position as it was.
    paintStroke(strokeOfPath(points, false));
    return true;
}

bool Surface::pie(const Rect& boxIn, Point start, Point end) {
    if (!bitmap_) return false;
    const Rect box = normalised(boxIn);
    const Rect within = localBounds();
    const Point c2 = doubledCentre(box);
    Stroke outline;
    const Pen& pen = state_.pen;
    if (!pen.isNull() && !box.empty()) {
        const int w = pen.effectiveWidth();
        outline.on = arcOutline(box, w, c2, start, end, within);
        // The centre is carried doubled so that a half-pixel centre stays a whole number; the
        // radials need a real pixel, so 9 becomes 4 here.
        const Point centre{c2.x / 2, c2.y / 2};
        const Point radials[3] = {pointOnEllipse(box, start), centre, pointOnEllipse(box, end)};
        // strokeOfPath reads its style from state_.pen, so the pen is changed for the call.
        // Without the restore below, later dashed outlines would come out solid.
        const Pen saved = state_.pen;
        state_.pen.style = PS_SOLID; // radials are solid like the curved side
        outline.on = outline.on.unite(strokeOfPath(radials, false).on);
        state_.pen = saved;
    }
    paintShape(sectorOf(ellipseArea(box, within), c2, start, end), outline);
    return true;
}

bool Surface::arc(const Rect& boxIn, Point start, Point end) {
    if (!bitmap_) return false;
    const Pen& pen = state_.pen;
    if (pen.isNull()) return true;
    const Rect box = normalised(boxIn);
    Stroke stroke;
    stroke.on =
        arcOutline(box, pen.effectiveWidth(), doubledCentre(box), start, end, localBounds());
    paintStroke(stroke);
    return true;
}

Point Surface::moveTo(int x, int y) {
    return std::exchange(state_.position, Point{x, y});
}

bool Surface::lineTo(int x, int y) {
    if (!bitmap_) return false;
    // The position moves even with a null pen, but not without a bitmap. A thin line leaves out
    // its end pixel: from x 2 to 5 it paints 2, 3 and 4, so under XOR the next lineTo does not
    // toggle the joint again.
    const Point from = std::exchange(state_.position, Point{x, y});
    if (state_.pen.isNull()) return true;
    if (state_.pen.effectiveWidth() > 1)
        drawWideSegment(from, {x, y});
    else
        drawThinSegment(from, {x, y});
    return true;
}

bool Surface::fillRegion(const Region& region, const Brush& brush) {
    if (!bitmap_) return false;
    if (!brush.isNull()) paintArea(region, brush.color, R2_COPYPEN);
    return true;
}

bool Surface::paintRegion(const Region& region) {
    if (!bitmap_) return false;
    if (!state_.brush.isNull()) paintArea(region, state_.brush.color, state_.rop2);
    return true;
}

bool Surface::frameRegion(const Region& region, const Brush& brush, int width, int height) {
    if (!bitmap_) return false;
    if (brush.isNull() || width < 1 || height < 1) return true;
    // The frame is the region minus its erosion by the frame's width and height.
    Region eroded = region;
    // Every distance up to the width is tested, not just the last. With width 3 and a one-pixel
    // hole at x 5, pixel 7 belongs to the frame because of the step of 2; a step of 3 alone would
    // look at 4 and 10 and miss the hole.
    for (int d = 1; d <= width; ++d)
        eroded = eroded.intersect(region.offset(d, 0)).intersect(region.offset(-d, 0));
    for (int d = 1; d <= height; ++d)
        eroded = eroded.intersect(region.offset(0, d)).intersect(region.offset(0, -d));
    paintArea(region.subtract(eroded), brush.color, R2_COPYPEN);
    return true;
}

bool Surface::invertRegion(const Region& region) {
    if (!bitmap_) return false;
    paintArea(region, 0, R2_NOT);
    return true;
}

} // namespace korvex::gfx
