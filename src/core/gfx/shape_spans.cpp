#include "core/gfx/shape_spans.h"

#include "core/gfx/line_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace korvex::gfx {
namespace {

Rect normalised(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

using Wide = std::int64_t;

Wide cross(Wide ax, Wide ay, Wide bx, Wide by) {
    return ax * by - ay * bx;
}

// Where a test at + slope * x >= 0 (> 0 when strict) holds along a row, row after row: `at`
// changes by the same amount from one row to the next, so the boundary is stepped exactly,
// like a line, instead of divided out on every row.
class RowTest {
public:
    static constexpr Wide kFar = Wide(1) << 62;
    struct Interval {
        Wide from, to; // [from, to)
    };
    RowTest() = default;
    // The test on some row; step() moves it to the next row, where `at` is at + perRow.
    RowTest(Wide at, Wide slope, Wide perRow, bool strict) {
        m_ = at - (strict ? 1 : 0); // holds where m + slope * x >= 0
        if (slope == 0) {
            dm_ = perRow;
            return;
        }
        sign_ = slope > 0 ? 1 : -1;
        c_ = slope > 0 ? slope : -slope;
        // The boundary is q = floor(m / c) (with m's remainder r) and moves by floor(perRow / c)
        // with the remainder carried.
        q_ = floorDiv(m_, c_);
        r_ = m_ - q_ * c_;
        dq_ = floorDiv(perRow, c_);
        dr_ = perRow - dq_ * c_;
    }
    void step() {
        if (sign_ == 0) {
            m_ += dm_;
            return;
        }
        q_ += dq_;
        r_ += dr_;
        if (r_ >= c_) {
            ++q_;
            r_ -= c_;
        }
    }
    Interval holds() const {
        if (sign_ == 0) return m_ >= 0 ? Interval{-kFar, kFar} : Interval{0, 0};
        // slope > 0: x >= -m / c, so from ceil(-m / c) = -floor(m / c); slope < 0: x <= m / c.
        return sign_ > 0 ? Interval{-q_, kFar} : Interval{-kFar, q_ + 1};
    }

private:
    static Wide floorDiv(Wide a, Wide b) { // b > 0
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    }
    Wide m_ = 0, dm_ = 0, c_ = 0, q_ = 0, r_ = 0, dq_ = 0, dr_ = 0;
    int sign_ = 0;
};

// Cuts runs to the sector swept anticlockwise from the ray through `start` to the ray through
// `end`, about a doubled centre c2 (y up: pixel (x, y) has the direction (2x + 1 - c2.x,
// c2.y - 2y - 1)). Runs come row by row in order; each row's cut is worked out once.
class SectorCutter {
public:
    SectorCutter(Point c2, Point start, Point end)
        : sx_(Wide(2) * start.x - c2.x), sy_(Wide(c2.y) - Wide(2) * start.y),
          ex_(Wide(2) * end.x - c2.x), ey_(Wide(c2.y) - Wide(2) * end.y), c2x_(c2.x), c2y_(c2.y) {
        const Wide c = cross(sx_, sy_, ex_, ey_);
        const Wide d = sx_ * ex_ + sy_ * ey_;
        if ((sx_ == 0 && sy_ == 0) || (ex_ == 0 && ey_ == 0) || (c == 0 && d > 0))
            kind_ = Whole;
        else if (c == 0)
            kind_ = HalfTurn;
        else
            kind_ = c > 0 ? Narrow : Wide_;
        twoTests_ = kind_ == Narrow || kind_ == Wide_;
    }

    // Narrows the rows [top, bottom) to those the sector can reach: one whose boundaries both
    // point up (or both down) holds no pixel below (above) the centre.
    void limitRows(int& top, int& bottom) const {
        const bool up = kind_ == HalfTurn ? sy_ == 0 && sx_ > 0 : sy_ >= 0 && ey_ >= 0;
        const bool down = kind_ == HalfTurn ? sy_ == 0 && sx_ < 0 : sy_ <= 0 && ey_ <= 0;
        if (kind_ == Whole || kind_ == Wide_ || up == down) return;
        // Pixel row y points up where c2.y - 2y - 1 >= 0.
        const Wide half = c2y_ - 1;
        if (up)
            bottom = static_cast<int>(std::min<Wide>(bottom, floorHalf(half) + 1));
        else
            top = static_cast<int>(std::max<Wide>(top, -floorHalf(-half)));
    }

    // Appends what the sector keeps of the run [x0, x1) of row y.
    void append(int y, int x0, int x1, SpanList& out) {
        if (kind_ == Whole) {
            out.push_back({y, x0, x1});
            return;
        }
        if (!tests_ || y != row_) moveTo(y);
        const int from = static_cast<int>(std::clamp<Wide>(from_, x0, x1));
        const int to = static_cast<int>(std::clamp<Wide>(to_, x0, x1));
        if (kind_ != Wide_) { // [from, to) is what the sector keeps
            if (from < to) out.push_back({y, from, to});
            return;
        }
        if (from >= to) { // [from, to) is what it leaves out
            out.push_back({y, x0, x1});
            return;
        }
        if (x0 < from) out.push_back({y, x0, from});
        if (to < x1) out.push_back({y, to, x1});
    }

private:
    // Each boundary test is affine in x along a row: cross(s, v) >= 0 and cross(v, e) >= 0 keep
    // a narrow sector (the first alone a half turn); a wide one leaves out where
    // cross(e, v) > 0 and cross(v, s) > 0.
    void moveTo(int y) {
        if (tests_ && y == row_ + 1) {
            first_.step();
            if (twoTests_) second_.step();
        } else {
            const Wide vy = c2y_ - (Wide(2) * y + 1);
            const Wide vx0 = 1 - c2x_; // the direction's x at pixel 0; 2 more per pixel
            if (kind_ == Wide_) {
                first_ = RowTest(ex_ * vy - ey_ * vx0, -2 * ey_, -2 * ex_, true);
                second_ = RowTest(vx0 * sy_ - vy * sx_, 2 * sy_, 2 * sx_, true);
            } else {
                first_ = RowTest(sx_ * vy - sy_ * vx0, -2 * sy_, -2 * sx_, false);
                if (twoTests_) second_ = RowTest(vx0 * ey_ - vy * ex_, 2 * ey_, 2 * ex_, false);
            }
            tests_ = true;
        }
        row_ = y;
        RowTest::Interval a = first_.holds();
        if (twoTests_) {
            const RowTest::Interval b = second_.holds();
            a = {std::max(a.from, b.from), std::min(a.to, b.to)};
        }
        from_ = a.from;
        to_ = a.to;
    }

    static Wide floorHalf(Wide a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); }

    enum Kind { Whole, HalfTurn, Narrow, Wide_ };
    Wide sx_, sy_, ex_, ey_, c2x_, c2y_;
    Kind kind_ = Whole;
    bool tests_ = false;
    int row_ = 0;
    bool twoTests_ = false; // only a half turn has one boundary
    RowTest first_, second_;
    Wide from_ = 0, to_ = 0;
};

template <class T, class Key> [[gnu::noinline]] void sortManyByKey(T* first, T* last, Key key) {
    std::sort(first, last, [&](const T& l, const T& r) { return key(l) < key(r); });
}

// Sorts by key: insertion for the few items of a row, else std::sort.
template <class T, class Key> void sortByKey(T* first, T* last, Key key) {
    if (last - first > 16) {
        sortManyByKey(first, last, key);
        return;
    }
    for (T* i = first + (first != last); i < last; ++i)
        for (T* j = i; j > first && key(*j) < key(*(j - 1)); --j)
            std::swap(*j, *(j - 1));
}

struct EdgeCrossing {
    double x;
    int dir;
};

// Calls emit(x0, x1) for the runs of row y inside the polygon by the fill rule, cut to `within`
// (left and right). `scratch` holds room for one crossing per edge.
template <class Emit>
void polygonRow(std::span<const Point> points, int y, int fillMode, const Rect& within,
                EdgeCrossing* scratch, Emit&& emit) {
    const double yc = y + 0.5;
    std::size_t n = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i], b = points[(i + 1) % points.size()];
        if (a.y == b.y) continue;
        const bool down = b.y > a.y;
        const double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
        if (yc < y0 || yc >= y1) continue;
        const double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
        scratch[n++] = {x, down ? 1 : -1};
    }
    sortByKey(scratch, scratch + n, [](const EdgeCrossing& c) { return c.x; });
    int winding = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        winding += scratch[i].dir;
        const bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
        if (!inside) continue;
        const int x0 = static_cast<int>(
            std::clamp(std::ceil(scratch[i].x - 0.5), double(within.left), double(within.right)));
        const int x1 = static_cast<int>(std::clamp(std::ceil(scratch[i + 1].x - 0.5),
                                                   double(within.left), double(within.right)));
        if (x1 > x0) emit(x0, x1);
    }
}

} // namespace

EllipseRows::EllipseRows(const Rect& box)
    : left_(box.left), right_(box.right), rx_(box.width() / 2.0), ry_(box.height() / 2.0),
      cx_((box.left + box.right) / 2.0), cy_((box.top + box.bottom) / 2.0) {}

bool EllipseRows::row(int y, int& x0, int& x1) const {
    const double dy = (y + 0.5 - cy_) / ry_;
    const double q = 1.0 - dy * dy;
    if (q <= 0) return false;
    const double hw = rx_ * std::sqrt(q);
    // ceil as integers: the value is well inside int range and never NaN.
    const double left = cx_ - hw - 0.5 - 1e-9;
    x0 = static_cast<int>(left);
    x0 += x0 < left;
    x1 = left_ + right_ - x0; // mirror image of x0
    return true;
}

namespace {

// The rows of an ellipse for a walk over them: a row below the centre takes the run of its
// mirror image above (the two lie exactly as far from the centre, as doubles too), so each
// run is worked out once. Ellipses taller than 2 * kKept rows work every row out.
class EllipseRowWalk {
public:
    explicit EllipseRowWalk(const Rect& box)
        : rows_(box), top_(box.top), mirror_(box.top + box.bottom - 1),
          mirrorX_(box.left + box.right), keep_(box.height() <= 2 * kKept) {
        if (keep_) std::fill_n(kept_.begin(), (box.height() + 1) / 2, kUnknown);
    }
    bool row(int y, int& x0, int& x1) {
        if (!keep_ || y < top_ || y > mirror_) return rows_.row(y, x0, x1);
        const int upper = std::min(y, mirror_ - y);
        int& k = kept_[static_cast<std::size_t>(upper - top_)];
        if (k == kUnknown) {
            int a, b;
            k = rows_.row(upper, a, b) ? a : kMiss;
        }
        if (k == kMiss) return false;
        x0 = k;
        x1 = mirrorX_ - k;
        return true;
    }

private:
    static constexpr int kKept = 256;
    static constexpr int kUnknown = std::numeric_limits<int>::min();
    static constexpr int kMiss = kUnknown + 1;
    EllipseRows rows_;
    int top_, mirror_, mirrorX_;
    bool keep_;
    std::array<int, kKept> kept_;
};

} // namespace

Region ellipseArea(const Rect& boxIn, const Rect& within) {
    const Rect box = normalised(boxIn);
    if (box.empty()) return Region();
    const int rowFrom = std::max(box.top, within.top), rowTo = std::min(box.bottom, within.bottom);
    if (rowTo <= rowFrom) return Region();
    EllipseRowWalk rows(box);
    SpanList spans;
    spans.reserve(static_cast<std::size_t>(rowTo - rowFrom));
    for (int y = rowFrom; y < rowTo; ++y) {
        int x0, x1;
        if (!rows.row(y, x0, x1)) continue;
        const int l = std::max(x0, within.left), r = std::min(x1, within.right);
        if (r > l) spans.push_back({y, l, r});
    }
    return Region::fromNormalisedSpans(std::move(spans));
}

namespace {

// Calls emit(y, x0, x1) for the runs of the ellipse of `outerIn` less the ellipse of
// `innerIn`, cut to `within`, row by row and left to right.
template <class Emit>
void forEachRingRun(const Rect& outerIn, const Rect& innerIn, const Rect& within, Emit&& emit) {
    const Rect outer = normalised(outerIn), inner = normalised(innerIn);
    if (outer.empty()) return;
    const int rowFrom = std::max(outer.top, within.top);
    const int rowTo = std::min(outer.bottom, within.bottom);
    if (rowTo <= rowFrom) return;
    EllipseRowWalk outerRows(outer);
    const bool hasInner = !inner.empty();
    EllipseRowWalk innerRows(hasInner ? inner : outer);
    const auto push = [&](int y, int l, int r) {
        l = std::max(l, within.left);
        r = std::min(r, within.right);
        if (r > l) emit(y, l, r);
    };
    for (int y = rowFrom; y < rowTo; ++y) {
        int a, b;
        if (!outerRows.row(y, a, b) || b <= a) continue;
        int c, d;
        const bool hole =
            hasInner && y >= inner.top && y < inner.bottom && innerRows.row(y, c, d) && d > c;
        if (!hole) {
            push(y, a, b);
            continue;
        }
        // The cut [c, d) leaves what of [a, b) lies before and after it.
        push(y, a, std::min(b, c));
        push(y, std::max(a, d), b);
    }
}

// Room for the spans of a ring: at most two a row, on the rows `within` leaves.
std::size_t ringSpanRoom(const Rect& outer, const Rect& within) {
    const Rect n = normalised(outer);
    return static_cast<std::size_t>(
               std::max(0, std::min(n.bottom, within.bottom) - std::max(n.top, within.top))) *
           2;
}

} // namespace

Region ellipseRing(const Rect& outer, const Rect& inner, const Rect& within) {
    SpanList spans;
    spans.reserve(ringSpanRoom(outer, within));
    forEachRingRun(outer, inner, within, [&](int y, int l, int r) { spans.push_back({y, l, r}); });
    return Region::fromNormalisedSpans(std::move(spans));
}

Region ellipseOverlap(const Rect& aIn, const Rect& bIn, const Rect& within) {
    const Rect a = normalised(aIn), b = normalised(bIn);
    if (a.empty() || b.empty()) return Region();
    const int rowFrom = std::max({a.top, b.top, within.top});
    const int rowTo = std::min({a.bottom, b.bottom, within.bottom});
    if (rowTo <= rowFrom) return Region();
    EllipseRowWalk rowsA(a), rowsB(b);
    SpanList spans;
    spans.reserve(static_cast<std::size_t>(rowTo - rowFrom));
    for (int y = rowFrom; y < rowTo; ++y) {
        int a0, a1, b0, b1;
        if (!rowsA.row(y, a0, a1) || !rowsB.row(y, b0, b1)) continue;
        const int l = std::max({a0, b0, within.left}), r = std::min({a1, b1, within.right});
        if (r > l) spans.push_back({y, l, r});
    }
    return Region::fromNormalisedSpans(std::move(spans));
}

namespace {

// What an outline `thickness` deep leaves of the normalised box `n`: no hole when the band
// meets itself (the shrunk box would turn inside out).
Rect outlineHole(const Rect& n, int thickness) {
    const Rect inner = n.inflate(-thickness, -thickness);
    return inner.empty() ? Rect{} : inner;
}

} // namespace

Region ellipseOutline(const Rect& box, int thickness, const Rect& within) {
    const Rect n = normalised(box);
    return ellipseRing(n, outlineHole(n, thickness), within);
}

Region arcOutline(const Rect& box, int thickness, Point c2, Point start, Point end,
                  const Rect& within) {
    const Rect n = normalised(box);
    SectorCutter sector(c2, start, end);
    Rect rows = within;
    sector.limitRows(rows.top, rows.bottom);
    SpanList spans;
    spans.reserve(ringSpanRoom(n, rows));
    forEachRingRun(n, outlineHole(n, thickness), rows,
                   [&](int y, int l, int r) { sector.append(y, l, r, spans); });
    return Region::fromNormalisedSpans(std::move(spans));
}

Region rectOutline(const Rect& box, int thickness) {
    const Rect n = normalised(box);
    return Region::rect(n).subtract(Region::rect(n.inflate(-thickness, -thickness)));
}

Region polygonArea(std::span<const Point> points, int fillMode, const Rect& within) {
    if (points.size() < 3) return Region();
    int top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    top = std::max(top, within.top);
    bottom = std::min(bottom, within.bottom);
    std::vector<EdgeCrossing> crossings(points.size());
    SpanList spans;
    for (int y = top; y < bottom; ++y)
        polygonRow(points, y, fillMode, within, crossings.data(), [&](int x0, int x1) {
            spans.push_back({y, x0, x1});
        });
    return Region::fromSpans(std::move(spans));
}

Region sectorOf(const Region& area, Point c2, Point start, Point end) {
    SectorCutter cutter(c2, start, end);
    int top = std::numeric_limits<int>::min(), bottom = std::numeric_limits<int>::max();
    cutter.limitRows(top, bottom);
    const SpanList& spans = area.spans();
    auto it = top == std::numeric_limits<int>::min()
                  ? spans.begin()
                  : std::lower_bound(spans.begin(), spans.end(), top,
                                     [](const Span& s, int y) { return s.y < y; });
    SpanList out;
    out.reserve(static_cast<std::size_t>(spans.end() - it) * 2);
    for (; it != spans.end() && it->y < bottom; ++it)
        if (it->x0 < it->x1) cutter.append(it->y, it->x0, it->x1, out);
    return Region::fromNormalisedSpans(std::move(out));
}

void linePixels(Point from, Point to, std::vector<Point>& out) {
    walkLine(from, to, [&](Point p) { out.push_back(p); });
}

namespace {

Rect roundCap(Point centre, int width) {
    const int half = width / 2;
    return {centre.x - half, centre.y - half, centre.x - half + width, centre.y - half + width};
}

// The body of a wide line between its caps; false for a zero-length line (caps only).
bool wideLineBody(Point from, Point to, int width, Point quad[4]) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) return false;
    // Offsets are taken about pixel centres so that the body matches the round caps.
    const double nx = -dy / len * width / 2.0, ny = dx / len * width / 2.0;
    const double ox = (width % 2) ? 0.0 : -0.5, oy = ox;
    auto pt = [&](double x, double y) {
        return Point{static_cast<int>(std::lround(x + 0.5 + ox)),
                     static_cast<int>(std::lround(y + 0.5 + oy))};
    };
    quad[0] = pt(from.x + nx, from.y + ny);
    quad[1] = pt(to.x + nx, to.y + ny);
    quad[2] = pt(to.x - nx, to.y - ny);
    quad[3] = pt(from.x - nx, from.y - ny);
    return true;
}

} // namespace

Region wideLine(Point from, Point to, int width, const Rect& within) {
    Region r =
        ellipseArea(roundCap(from, width), within).unite(ellipseArea(roundCap(to, width), within));
    Point quad[4];
    if (wideLineBody(from, to, width, quad)) r = r.unite(polygonArea(quad, WINDING, within));
    return r;
}

WideLineRows::WideLineRows(Point from, Point to, int width, const Rect& within)
    : capFrom_(roundCap(from, width)), capTo_(roundCap(to, width)), rowsFrom_(capFrom_),
      rowsTo_(capTo_), hasBody_(wideLineBody(from, to, width, quad_)), within_(within) {
    top_ = std::min(capFrom_.top, capTo_.top);
    bottom_ = std::max(capFrom_.bottom, capTo_.bottom);
    if (hasBody_)
        for (const Point& p : quad_) {
            top_ = std::min(top_, p.y);
            bottom_ = std::max(bottom_, p.y);
        }
    top_ = std::max(top_, within.top);
    bottom_ = std::min(bottom_, within.bottom);
}

int WideLineRows::row(int y, Span out[kMaxRuns]) const {
    std::array<Span, 4> runs;
    int n = 0;
    const auto add = [&](int x0, int x1) {
        x0 = std::max(x0, within_.left);
        x1 = std::min(x1, within_.right);
        if (x1 > x0) runs[static_cast<std::size_t>(n++)] = {y, x0, x1};
    };
    int x0, x1;
    if (y >= capFrom_.top && y < capFrom_.bottom && rowsFrom_.row(y, x0, x1)) add(x0, x1);
    if (y >= capTo_.top && y < capTo_.bottom && rowsTo_.row(y, x0, x1)) add(x0, x1);
    if (hasBody_) {
        EdgeCrossing scratch[4];
        polygonRow(quad_, y, WINDING, within_, scratch, add);
    }
    sortByKey(runs.data(), runs.data() + n, [](const Span& r) { return r.x0; });
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const Span& s = runs[static_cast<std::size_t>(i)];
        if (count > 0 && out[count - 1].x1 >= s.x0)
            out[count - 1].x1 = std::max(out[count - 1].x1, s.x1);
        else
            out[count++] = s;
    }
    return count;
}

Point pointOnEllipse(const Rect& boxIn, Point towards) {
    const Rect box = normalised(boxIn);
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double rx = box.width() / 2.0, ry = box.height() / 2.0;
    const double dx = towards.x - cx, dy = towards.y - cy;
    if ((dx == 0 && dy == 0) || rx <= 0 || ry <= 0)
        return {static_cast<int>(cx), static_cast<int>(cy)};
    const double t = 1.0 / std::sqrt((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry));
    return {static_cast<int>(std::lround(cx + dx * t - 0.5)),
            static_cast<int>(std::lround(cy + dy * t - 0.5))};
}

} // namespace korvex::gfx
