/*
 * Holds a region as horizontal spans sorted by row and then x, where spans of one row neither
 * overlap nor touch. Row lookup, bounding box and kind all rely on that form. fromSpans sorts and
 * merges arbitrary spans into it, while the boolean operations sweep two such lists row by row
 * through combineSpans, combineRow and appendSpan and produce it directly. Most operations return
 * a new region; offsetInPlace and combine change the object itself.
 */
#include "core/gfx/region.h"

#include "core/gfx/shape_spans.h"

#include <algorithm>
#include <cassert>

namespace korvex::gfx {
namespace {

// Appends [x0, x1) on row y, merging with the previous span when they touch.
void appendSpan(SpanList& out, int y, int x0, int x1) {
    if (x1 <= x0) return;
    // Only the last span is looked at, so callers must append in ascending order of row and x0.
    // Ends are exclusive, so [0, 5) and [5, 9) touch and become [0, 9).
    if (!out.empty() && out.back().y == y && out.back().x1 >= x0) {
        // The maximum matters when the new span lies inside the old one: [0, 10) followed by [2,
        // 5) stays [0, 10).
        out.back().x1 = std::max(out.back().x1, x1);
        return;
    }
    out.push_back({y, x0, x1});
}

// Combines one row of a and b with a boolean operation on (inA, inB).
template <class Op>
void combineRow(std::span<const Span> a, std::span<const Span> b, int y, Op op, SpanList& out) {
    // Walks the edges of both rows from left to right, and after each edge op decides whether the
    // result is inside from there on. For a = [0, 10), b = [4, 6) and a && !b, the edges 0, 4, 6
    // and 10 give [0, 4) and [6, 10).
    std::size_t ia = 0, ib = 0;
    bool inA = false, inB = false;
    bool inside = false;
    int start = 0;
    for (;;) {
        const bool moreA = ia < a.size(), moreB = ib < b.size();
        if (!moreA && !moreB) break;
        // The next edge is the span's end while inside it and its start otherwise. The 0 for a
        // used-up row is never taken as an edge, since each use tests moreA or moreB first.
        const int nextA = moreA ? (inA ? a[ia].x1 : a[ia].x0) : 0;
        const int nextB = moreB ? (inB ? b[ib].x1 : b[ib].x0) : 0;
        int x;
        if (moreA && (!moreB || nextA <= nextB))
            x = nextA;
        else
            x = nextB;
        // Both inputs are tested against the same x, so coinciding edges toggle together before op
        // is asked.
        if (moreA && nextA == x) {
            if (inA) ++ia;
            inA = !inA;
        }
        if (moreB && nextB == x) {
            if (inB) ++ib;
            inB = !inB;
        }
        const bool now = op(inA, inB);
        if (now && !inside) {
            start = x;
            inside = true;
        } else if (!now && inside) {
            appendSpan(out, y, start, x);
            inside = false;
        }
    }
    // Both inputs end outside their spans, so this holds only for an op that is false for (false,
    // false).
    assert(!inside);
}

template <class Op> SpanList combineSpans(const SpanList& a, const SpanList& b, Op op) {
    SpanList out;
    out.reserve(std::max(a.size(), b.size()));
    std::size_t ia = 0, ib = 0;
    while (ia < a.size() || ib < b.size()) {
        int y;
        // Takes the lower of the two next rows. A row present in one input only is combined with
        // an empty range, so op still decides whether it is kept.
        if (ia < a.size() && (ib >= b.size() || a[ia].y <= b[ib].y))
            y = a[ia].y;
        else
            y = b[ib].y;
        std::size_t ea = ia, eb = ib;
        while (ea < a.size() && a[ea].y == y)
            ++ea;
        while (eb < b.size() && b[eb].y == y)
            ++eb;
        combineRow(std::span<const Span>(a.data() + ia, ea - ia),
                   std::span<const Span>(b.data() + ib, eb - ib), y, op, out);
        ia = ea;
        ib = eb;
    }
    return out;
}

} // namespace

Region Region::fromSpans(SpanList spans) {
    std::erase_if(spans, [](const Span& s) { return s.x1 <= s.x0; });
    std::sort(spans.begin(), spans.end(),
              [](const Span& l, const Span& r) { return l.y != r.y ? l.y < r.y : l.x0 < r.x0; });
    SpanList out;
    out.reserve(spans.size());
    for (const Span& s : spans)
        appendSpan(out, s.y, s.x0, s.x1);
    return Region(std::move(out));
}

// Takes the list as it stands: the caller must supply ascending rows and, within a row, ascending
// spans with a gap between them. Only builds with assertions check this.
Region Region::fromNormalisedSpans(SpanList spans) {
#ifndef NDEBUG
    for (std::size_t i = 1; i < spans.size(); ++i)
        assert(spans[i - 1].y < spans[i].y ||
               (spans[i - 1].y == spans[i].y && spans[i - 1].x1 < spans[i].x0));
#endif
    return Region(std::move(spans));
}

Region Region::rect(const Rect& r) {
    // Swapped corners are accepted: {10, 8, 2, 3} covers the same pixels as {2, 3, 10, 8}. Zero
    // width or height gives the empty region.
    const Rect n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
    SpanList spans;
    if (n.empty()) return Region();
    spans.reserve(static_cast<std::size_t>(n.height()));
    for (int y = n.top; y < n.bottom; ++y)
        spans.push_back({y, n.left, n.right});
    return Region(std::move(spans));
}

Region Region::ellipse(const Rect& box) {
    return ellipseArea(box);
}

Region Region::ellipseRing(const Rect& outer, const Rect& inner) {
    return gfx::ellipseRing(outer, inner);
}

Region Region::polygon(std::span<const Point> points, int fillMode) {
    return polygonArea(points, fillMode);
}

// The returned view points into spans_, so it must not be used after the region is changed or
// destroyed. It is empty for a row without spans.
std::span<const Span> Region::row(int y) const {
    auto first = std::lower_bound(spans_.begin(), spans_.end(), y,
                                  [](const Span& s, int v) { return s.y < v; });
    auto last = first;
    while (last != spans_.end() && last->y == y)
        ++last;
    return {spans_.data() + (first - spans_.begin()), static_cast<std::size_t>(last - first)};
}

bool Region::contains(Point p) const {
    for (const Span& s : row(p.y))
        if (p.x >= s.x0 && p.x < s.x1) return true;
    return false;
}

Rect Region::boundingBox() const {
    if (spans_.empty()) return {};
    // Sorted rows give top and bottom from the first and last span, with 1 added because the
    // bottom is exclusive; left and right need the scan.
    Rect r{spans_.front().x0, spans_.front().y, spans_.front().x1, spans_.back().y + 1};
    for (const Span& s : spans_) {
        r.left = std::min(r.left, s.x0);
        r.right = std::max(r.right, s.x1);
    }
    return r;
}

RegionKind Region::kind() const {
    if (spans_.empty()) return NULLREGION;
    const Rect box = boundingBox();
    // A rectangle has one span per row. The count alone does not prove that, as two spans in one
    // row can make up for a missing row, but separated spans cannot both reach both box edges, so
    // the loop below settles it.
    if (static_cast<long long>(spans_.size()) != box.height()) return COMPLEXREGION;
    for (const Span& s : spans_)
        if (s.x0 != box.left || s.x1 != box.right) return COMPLEXREGION;
    return SIMPLEREGION;
}

long long Region::area() const {
    long long n = 0;
    for (const Span& s : spans_)
        n += s.x1 - s.x0;
    return n;
}

Region Region::offset(int dx, int dy) const {
    Region r = *this;
    r.offsetInPlace(dx, dy);
    return r;
}

// Shifting all spans equally keeps their order and gaps, so nothing needs merging again.
void Region::offsetInPlace(int dx, int dy) {
    for (Span& s : spans_) {
        s.y += dy;
        s.x0 += dx;
        s.x1 += dx;
    }
}

Region Region::intersect(const Region& o) const {
    return Region(combineSpans(spans_, o.spans_, [](bool a, bool b) { return a && b; }));
}
Region Region::unite(const Region& o) const {
    return Region(combineSpans(spans_, o.spans_, [](bool a, bool b) { return a || b; }));
}
Region Region::subtract(const Region& o) const {
    return Region(combineSpans(spans_, o.spans_, [](bool a, bool b) { return a && !b; }));
}
Region Region::exclusiveOr(const Region& o) const {
    return Region(combineSpans(spans_, o.spans_, [](bool a, bool b) { return a != b; }));
}

// Finds the first row by binary search and stops below the last. Cutting spans cannot make them
// touch, so the result needs no merging. Unlike rect(), an inverted rectangle counts as empty
// here.
Region Region::intersect(const Rect& r) const {
    SpanList out;
    if (r.empty()) return Region();
    auto first = std::lower_bound(spans_.begin(), spans_.end(), r.top,
                                  [](const Span& s, int v) { return s.y < v; });
    for (auto it = first; it != spans_.end() && it->y < r.bottom; ++it) {
        const int x0 = std::max(it->x0, r.left), x1 = std::min(it->x1, r.right);
        if (x0 < x1) out.push_back({it->y, x0, x1});
    }
    return Region(std::move(out));
}

Region Region::combined(const Region& a, const Region& b, int mode) {
    switch (mode) {
    case RGN_AND:
        return a.intersect(b);
    case RGN_OR:
        return a.unite(b);
    case RGN_XOR:
        return a.exclusiveOr(b);
    case RGN_DIFF:
        return a.subtract(b);
    // RGN_COPY arrives here too: the result is a, and b is ignored.
    default:
        return a;
    }
}

RegionKind Region::combine(const Region& a, const Region& b, int mode) {
    // An unknown mode leaves this region unchanged. Otherwise a or b may be this very region,
    // because the result is complete before it is assigned.
    if (mode < RGN_AND || mode > RGN_COPY) return REGION_ERROR;
    *this = combined(a, b, mode);
    return kind();
}

} // namespace korvex::gfx
