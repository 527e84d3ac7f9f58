#include "core/gfx/shape_spans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// Anticlockwise sector membership for direction vectors in y-up coordinates.
class Sector {
public:
    Sector(Wide sx, Wide sy, Wide ex, Wide ey) : sx_(sx), sy_(sy), ex_(ex), ey_(ey) {
        const Wide c = cross(sx, sy, ex, ey);
        const Wide d = sx * ex + sy * ey;
        if ((sx == 0 && sy == 0) || (ex == 0 && ey == 0) || (c == 0 && d > 0))
            kind_ = Whole;
        else if (c == 0)
            kind_ = HalfTurn;
        else
            kind_ = c > 0 ? Narrow : Wide_;
    }
    // Appends the runs of row y within [x0, x1) whose pixel centres lie in the sector; the
    // row's direction vectors are (2x + 1 - c2x, vy). Each boundary test is affine in x, so
    // every run is found by its ends instead of pixel by pixel.
    void appendRuns(int y, int x0, int x1, Wide vy, Wide c2x, SpanList& out) const {
        const auto vx = [&](int x) { return Wide(2) * x + 1 - c2x; };
        const auto push = [&](int from, int to) {
            if (from < to) out.push_back({y, from, to});
        };
        switch (kind_) {
        case Whole:
            push(x0, x1);
            return;
        case HalfTurn: {
            const auto r =
                affineRun(x0, x1, [&](int x) { return cross(sx_, sy_, vx(x), vy) >= 0; });
            push(r.first, r.second);
            return;
        }
        case Narrow: {
            const auto a =
                affineRun(x0, x1, [&](int x) { return cross(sx_, sy_, vx(x), vy) >= 0; });
            const auto b =
                affineRun(x0, x1, [&](int x) { return cross(vx(x), vy, ex_, ey_) >= 0; });
            push(std::max(a.first, b.first), std::min(a.second, b.second));
            return;
        }
        default: {
            const auto a = affineRun(x0, x1, [&](int x) { return cross(ex_, ey_, vx(x), vy) > 0; });
            const auto b = affineRun(x0, x1, [&](int x) { return cross(vx(x), vy, sx_, sy_) > 0; });
            const int cutFrom = std::max(a.first, b.first), cutTo = std::min(a.second, b.second);
            if (cutFrom >= cutTo) {
                push(x0, x1);
            } else {
                push(x0, cutFrom);
                push(cutTo, x1);
            }
            return;
        }
        }
    }

private:
    // The pixels of [x0, x1) where `holds` is true, for a test whose truth changes at most once
    // along the row (an affine function compared with 0).
    template <class Test> static std::pair<int, int> affineRun(int x0, int x1, Test holds) {
        const bool first = holds(x0), last = holds(x1 - 1);
        if (first && last) return {x0, x1};
        if (!first && !last) return {x0, x0};
        int lo = x0, hi = x1 - 1; // holds(lo) == first, holds(hi) == last
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (holds(mid) == first ? lo : hi) = mid;
        }
        return first ? std::pair{x0, lo + 1} : std::pair{hi, x1};
    }

    enum Kind { Whole, HalfTurn, Narrow, Wide_ };
    Wide sx_, sy_, ex_, ey_;
    Kind kind_ = Whole;
};

} // namespace

Region ellipseArea(const Rect& boxIn, const Rect& within) {
    const Rect box = normalised(boxIn);
    if (box.empty()) return Region();
    const int rowFrom = std::max(box.top, within.top), rowTo = std::min(box.bottom, within.bottom);
    const double rx = box.width() / 2.0, ry = box.height() / 2.0;
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    SpanList spans;
    if (rowTo <= rowFrom) return Region();
    spans.reserve(static_cast<std::size_t>(rowTo - rowFrom));
    for (int y = rowFrom; y < rowTo; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        const double q = 1.0 - dy * dy;
        if (q <= 0) continue;
        const double hw = rx * std::sqrt(q);
        const int x0 = static_cast<int>(std::ceil(cx - hw - 0.5 - 1e-9));
        const int x1 = box.left + box.right - x0; // mirror image of x0
        const int l = std::max(x0, within.left), r = std::min(x1, within.right);
        if (r > l) spans.push_back({y, l, r});
    }
    return Region::fromNormalisedSpans(std::move(spans));
}

Region ellipseOutline(const Rect& box, int thickness, const Rect& within) {
    const Rect n = normalised(box);
    return ellipseArea(n, within).subtract(ellipseArea(n.inflate(-thickness, -thickness), within));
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
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> crossings;
    SpanList spans;
    for (int y = top; y < bottom; ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i], b = points[(i + 1) % points.size()];
            if (a.y == b.y) continue;
            const bool down = b.y > a.y;
            const double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
            if (yc < y0 || yc >= y1) continue;
            const double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            crossings.push_back({x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].dir;
            const bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside) continue;
            const int x0 = static_cast<int>(std::clamp(std::ceil(crossings[i].x - 0.5),
                                                       double(within.left), double(within.right)));
            const int x1 = static_cast<int>(std::clamp(std::ceil(crossings[i + 1].x - 0.5),
                                                       double(within.left), double(within.right)));
            if (x1 > x0) spans.push_back({y, x0, x1});
        }
    }
    return Region::fromSpans(std::move(spans));
}

Region sectorOf(const Region& area, Point c2, Point start, Point end) {
    const Sector sector(Wide(2) * start.x - c2.x, Wide(c2.y) - Wide(2) * start.y,
                        Wide(2) * end.x - c2.x, Wide(c2.y) - Wide(2) * end.y);
    SpanList out;
    out.reserve(area.spans().size() * 2);
    for (const Span& s : area.spans())
        if (s.x0 < s.x1)
            sector.appendRuns(s.y, s.x0, s.x1, Wide(c2.y) - (Wide(2) * s.y + 1), c2.x, out);
    return Region::fromNormalisedSpans(std::move(out));
}

void linePixels(Point from, Point to, std::vector<Point>& out) {
    const int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    Point p = from;
    while (p != to) {
        out.push_back(p);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
}

Region wideLine(Point from, Point to, int width, const Rect& within) {
    const int half = width / 2;
    const Rect capFrom{from.x - half, from.y - half, from.x - half + width, from.y - half + width};
    const Rect capTo{to.x - half, to.y - half, to.x - half + width, to.y - half + width};
    Region r = ellipseArea(capFrom, within).unite(ellipseArea(capTo, within));
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double len = std::hypot(dx, dy);
    if (len > 0) {
        // Offsets are taken about pixel centres so that the body matches the round caps.
        const double nx = -dy / len * width / 2.0, ny = dx / len * width / 2.0;
        const double ox = (width % 2) ? 0.0 : -0.5, oy = ox;
        auto pt = [&](double x, double y) {
            return Point{static_cast<int>(std::lround(x + 0.5 + ox)),
                         static_cast<int>(std::lround(y + 0.5 + oy))};
        };
        const Point quad[4] = {pt(from.x + nx, from.y + ny), pt(to.x + nx, to.y + ny),
                               pt(to.x - nx, to.y - ny), pt(from.x - nx, from.y - ny)};
        r = r.unite(polygonArea(quad, WINDING, within));
    }
    return r;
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
