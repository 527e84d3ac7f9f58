// The direct line painter: a MoveTo/LineTo segment goes straight into the bitmap, run by run,
// with the same pixels as the segment's region would have (each pixel painted once, so XOR
// and NOT toggle once per segment) and without building anything per segment.

#include "core/gfx/line_geometry.h"
#include "core/gfx/shape_spans.h"
#include "core/gfx/surface.h"
#include "core/gfx/surface_runs.h"

#include <algorithm>
#include <cstdlib>

namespace korvex::gfx {
namespace {

// A run of pixels on one row, grown pixel by pixel as a line walks along it.
struct RowRun {
    int y = 0, x0 = 0, x1 = 0;
    bool on = true;
    bool open = false;

    // True when p (of the same kind) continues the run.
    bool extends(Point p, bool kind) const {
        return open && kind == on && p.y == y && (p.x == x1 || p.x == x0 - 1);
    }
    void take(Point p) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x + 1);
    }
};

} // namespace

Surface::LineClip Surface::lineClip() const {
    const Rect box = state_.clipRect.intersect(localBounds());
    return {box, state_.clipIsRect ? nullptr : &*state_.clip};
}

void Surface::paintLineRun(const LineClip& clip, int y, int x0, int x1, Pixel colour, int rop) {
    if (y < clip.box.top || y >= clip.box.bottom) return;
    x0 = std::max(x0, clip.box.left);
    x1 = std::min(x1, clip.box.right);
    if (x0 >= x1) return;
    if (!clip.region) {
        fillRun(pixelAt(x0, y), x1 - x0, colour, rop);
        return;
    }
    for (const Span& s : clip.region->row(y)) {
        const int l = std::max(x0, s.x0), r = std::min(x1, s.x1);
        if (l < r) fillRun(pixelAt(l, y), r - l, colour, rop);
    }
}

void Surface::paintLineColumn(const LineClip& clip, int x, int y0, int y1, Pixel colour, int rop) {
    if (x < clip.box.left || x >= clip.box.right) return;
    y0 = std::max(y0, clip.box.top);
    y1 = std::min(y1, clip.box.bottom);
    if (y0 >= y1) return;
    if (clip.region) {
        // One pass over the clip's spans of those rows.
        const SpanList& spans = clip.region->spans();
        auto it = std::lower_bound(spans.begin(), spans.end(), y0,
                                   [](const Span& s, int y) { return s.y < y; });
        for (; it != spans.end() && it->y < y1; ++it)
            if (x >= it->x0 && x < it->x1) fillRun(pixelAt(x, it->y), 1, colour, rop);
        return;
    }
    Pixel* p = pixelAt(x, y0);
    const std::ptrdiff_t stride = bitmap_->width();
    const int n = y1 - y0;
    switch (rop) {
    case R2_NOT:
        for (int i = 0; i < n; ++i, p += stride)
            *p ^= 0x00ffffffu;
        break;
    case R2_XORPEN:
        for (int i = 0; i < n; ++i, p += stride)
            *p ^= (colour & 0x00ffffffu);
        break;
    default: {
        const Pixel value = rop == R2_BLACK ? 0xff000000u : rop == R2_WHITE ? 0xffffffffu : colour;
        for (int i = 0; i < n; ++i, p += stride)
            *p = value;
        break;
    }
    }
}

namespace {

// The walk of walkLine() by pixel address, for a segment whose every pixel is known to be
// inside the bitmap and the clip.
template <class Apply>
void walkInside(Pixel* p, std::ptrdiff_t stride, Point from, Point to, Apply apply) {
    const int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const std::ptrdiff_t sy = from.y < to.y ? stride : -stride;
    int err = dx + dy;
    // Each step moves x, y or both, so the walk takes exactly max(dx, -dy) steps.
    for (int n = std::max(dx, -dy); n > 0; --n) {
        apply(*p);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p += sy;
        }
    }
}

} // namespace

struct Surface::ThinLine {
    Rect cutBox; // the surface bounds grown by a pixel: far-away ends are cut to it
    LineClip clip;
    Pixel ink;
    Pixel gap; // the background colour, painted into a styled pen's gaps in OPAQUE mode
    bool gapsShow;
    int rop;
    std::span<const int> pattern;
};

Surface::ThinLine Surface::thinLine() const {
    return {localBounds().inflate(1, 1),
            lineClip(),
            toPixel(state_.pen.color),
            toPixel(state_.bkColor),
            state_.bkMode == OPAQUE,
            state_.rop2,
            dashPattern(state_.pen.effectiveStyle())};
}

void Surface::drawThinSegment(Point from, Point to) {
    drawThinSegment(from, to, thinLine());
}

bool Surface::drawSegments(std::span<const LineSegment> segments) {
    if (!bitmap_) return false;
    if (segments.empty()) return true;
    state_.position = segments.back().to;
    if (state_.pen.isNull()) return true;
    if (state_.pen.effectiveWidth() > 1) {
        for (const LineSegment& s : segments)
            drawWideSegment(s.from, s.to);
        return true;
    }
    const ThinLine line = thinLine();
    const bool solid = line.pattern.empty();
    for (const LineSegment& s : segments) {
        // Solid horizontal and vertical lines within reach (the grid lines, the column runs
        // of a dense trace) are single runs, as drawThinSegment paints them.
        if (solid && line.cutBox.contains(s.from) && line.cutBox.contains(s.to)) {
            if (s.from.x == s.to.x && s.from.y != s.to.y) {
                const bool down = s.from.y < s.to.y;
                paintLineColumn(line.clip, s.from.x, down ? s.from.y : s.to.y + 1,
                                down ? s.to.y : s.from.y + 1, line.ink, line.rop);
                continue;
            }
            if (s.from.y == s.to.y && s.from.x != s.to.x) {
                const bool right = s.from.x < s.to.x;
                paintLineRun(line.clip, s.from.y, right ? s.from.x : s.to.x + 1,
                             right ? s.to.x : s.from.x + 1, line.ink, line.rop);
                continue;
            }
        }
        drawThinSegment(s.from, s.to, line);
    }
    return true;
}

void Surface::drawThinSegment(Point from, Point to, const ThinLine& line) {
    if (!clipSegment(from, to, line.cutBox)) return;
    const LineClip& clip = line.clip;
    if (clip.empty() || from == to) return;
    const int rop = line.rop;
    const Pixel ink = line.ink;
    const std::span<const int> pattern = line.pattern;

    // A solid sloped segment wholly inside a rectangular clip: pixel by pixel, no tests. (Its
    // pixels lie within the box of its two ends.)
    if (pattern.empty() && !clip.region && from.x != to.x && from.y != to.y &&
        clip.box.contains(from) && clip.box.contains(to)) {
        Pixel* start = pixelAt(from.x, from.y);
        const std::ptrdiff_t stride = bitmap_->width();
        switch (rop) {
        case R2_NOT:
            walkInside(start, stride, from, to, [](Pixel& px) { px ^= 0x00ffffffu; });
            return;
        case R2_XORPEN:
            walkInside(start, stride, from, to, [x = ink & 0x00ffffffu](Pixel& px) { px ^= x; });
            return;
        default: {
            const Pixel value = rop == R2_BLACK ? 0xff000000u : rop == R2_WHITE ? 0xffffffffu : ink;
            walkInside(start, stride, from, to, [value](Pixel& px) { px = value; });
            return;
        }
        }
    }

    if (pattern.empty()) {
        // Horizontal and vertical lines are single runs.
        if (from.y == to.y) {
            const int x0 = from.x < to.x ? from.x : to.x + 1;
            const int x1 = from.x < to.x ? to.x : from.x + 1;
            paintLineRun(clip, from.y, x0, x1, ink, rop);
            return;
        }
        if (from.x == to.x) {
            const int y0 = from.y < to.y ? from.y : to.y + 1;
            const int y1 = from.y < to.y ? to.y : from.y + 1;
            paintLineColumn(clip, from.x, y0, y1, ink, rop);
            return;
        }
    }

    const Pixel gap = line.gap;
    RowRun run;
    const auto flush = [&] {
        if (run.open) paintLineRun(clip, run.y, run.x0, run.x1, run.on ? ink : gap, rop);
        run.open = false;
    };
    const auto plot = [&](Point p, bool on) {
        if (run.extends(p, on)) {
            run.take(p);
            return;
        }
        flush();
        if (!on && !line.gapsShow) return;
        run = {p.y, p.x, p.x + 1, on, true};
    };
    if (pattern.empty()) {
        walkLine(from, to, [&](Point p) { plot(p, true); });
    } else {
        std::size_t phase = 0;
        int left = pattern[0];
        walkLine(from, to, [&](Point p) {
            plot(p, phase % 2 == 0);
            if (--left == 0) {
                phase = (phase + 1) % pattern.size();
                left = pattern[phase];
            }
        });
    }
    flush();
}

void Surface::drawWideSegment(Point from, Point to) {
    const int width = state_.pen.effectiveWidth();
    const LineClip clip = lineClip();
    if (clip.empty()) return;
    const WideLineRows rows(from, to, width, localBounds().inflate(width, width));
    const int top = std::max(rows.top(), clip.box.top);
    const int bottom = std::min(rows.bottom(), clip.box.bottom);
    const Pixel ink = toPixel(state_.pen.color);
    Span runs[WideLineRows::kMaxRuns];
    for (int y = top; y < bottom; ++y) {
        const int n = rows.row(y, runs);
        for (int i = 0; i < n; ++i)
            paintLineRun(clip, y, runs[i].x0, runs[i].x1, ink, state_.rop2);
    }
}

} // namespace korvex::gfx
