#include "core/gfx/dense_trace.h"

#include "core/gfx/surface.h"
#include "core/gfx/vector_isa.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace korvex::gfx {
namespace {

// The two scans of a dense trace, over a slice of mapped points: how long a run of points
// stays in one column, and the rows such a run spans. Written with the compiler's generic
// vectors of eight (two SSE2 or NEON registers, one AVX2 register in the clone for processors
// that have it).
using IntLanes = std::int32_t __attribute__((vector_size(32)));
using WideLanes = std::uint64_t __attribute__((vector_size(32)));
constexpr std::size_t kLanes = 8;

// Whether the lanes of `differs` are all zero.
[[gnu::always_inline]] inline bool allZero(const IntLanes& differs) {
    const WideLanes wide = reinterpret_cast<WideLanes>(differs);
    return (wide[0] | wide[1] | wide[2] | wide[3]) == 0;
}

// (Vectors pass by reference: a by-value one would depend on the clone's ABI.)
[[gnu::always_inline]] inline void load(IntLanes& lanes, const int* values) {
    std::memcpy(&lanes, values, sizeof lanes);
}

// The number of xs[0 ... n) from the first on that equal x: four vectors at a time, then one,
// then one point.
[[gnu::always_inline]] inline std::size_t runLengthIn(const int* xs, std::size_t n, int x) {
    const IntLanes wanted = IntLanes{} + x;
    std::size_t i = 0;
    IntLanes a, b, c, d;
    for (; i + 4 * kLanes <= n; i += 4 * kLanes) {
        load(a, xs + i);
        load(b, xs + i + kLanes);
        load(c, xs + i + 2 * kLanes);
        load(d, xs + i + 3 * kLanes);
        if (!allZero(((a ^ wanted) | (b ^ wanted)) | ((c ^ wanted) | (d ^ wanted)))) break;
    }
    for (; i + kLanes <= n; i += kLanes) {
        load(a, xs + i);
        if (!allZero(a ^ wanted)) break;
    }
    while (i < n && xs[i] == x)
        ++i;
    return i;
}

// Widens [low, high] to every one of ys[0 ... n), two vectors at a time (in locals: the
// references could alias ys).
[[gnu::always_inline]] inline void widenRowsIn(const int* ys, std::size_t n, int& low, int& high) {
    int lo = low, hi = high;
    std::size_t i = 0;
    if (n >= 2 * kLanes) {
        IntLanes lowA = IntLanes{} + lo, lowB = lowA, highA = IntLanes{} + hi, highB = highA;
        IntLanes a, b;
        for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
            load(a, ys + i);
            load(b, ys + i + kLanes);
            lowA = a < lowA ? a : lowA;
            lowB = b < lowB ? b : lowB;
            highA = a > highA ? a : highA;
            highB = b > highB ? b : highB;
        }
        lowA = lowB < lowA ? lowB : lowA;
        highA = highB > highA ? highB : highA;
        for (std::size_t k = 0; k < kLanes; ++k) {
            lo = std::min(lo, lowA[k]);
            hi = std::max(hi, highA[k]);
        }
    }
    for (; i < n; ++i) {
        lo = std::min(lo, ys[i]);
        hi = std::max(hi, ys[i]);
    }
    low = lo;
    high = hi;
}

struct ColumnScans {
    std::size_t (*runLength)(const int* xs, std::size_t n, int x);
    void (*widenRows)(const int* ys, std::size_t n, int& low, int& high);
};

std::size_t runLengthGeneric(const int* xs, std::size_t n, int x) {
    return runLengthIn(xs, n, x);
}
void widenRowsGeneric(const int* ys, std::size_t n, int& low, int& high) {
    widenRowsIn(ys, n, low, high);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] std::size_t runLengthAvx2(const int* xs, std::size_t n, int x) {
    return runLengthIn(xs, n, x);
}
[[gnu::target("avx2")]] void widenRowsAvx2(const int* ys, std::size_t n, int& low, int& high) {
    widenRowsIn(ys, n, low, high);
}
#endif

const ColumnScans& columnScans() {
#if defined(__x86_64__) || defined(__i386__)
    static const ColumnScans scans = vectorIsa() == VectorIsa::Generic
                                         ? ColumnScans{&runLengthGeneric, &widenRowsGeneric}
                                         : ColumnScans{&runLengthAvx2, &widenRowsAvx2};
#else
    static const ColumnScans scans{&runLengthGeneric, &widenRowsGeneric};
#endif
    return scans;
}

} // namespace

std::size_t columnRunLength(const int* xs, std::size_t n, int x) {
    return columnScans().runLength(xs, n, x);
}

// Why a column run is exact: within one column the segments p0 -> p1 -> ... -> pk walk every
// row between the lowest and the highest point, and every row walked is drawn (a segment draws
// its start) except pk itself, which the segment leaving the column draws. So the column is the
// full run [low, high], and the lines into and out of it are drawn unchanged. For the last
// column, which nothing leaves, the run covers p0 .. p(k-1) and the final segment p(k-1) -> pk
// is drawn as it is. Repeated points add nothing (a zero-length one-pixel LineTo draws nothing).

// A one-pixel line into the next column (x one apart) walks |dy| rows from its start: the first
// (|dy| + 1) / 2 of them in the column it leaves, the rest in the next one, ending just before
// its end point, which is that column's first point (when dy is 0, its one pixel is its start).
// So the line's pixels join both columns' runs, and each column is drawn as one vertical run:
// the line is drawn without a walk of its own. (Only where both ends lie within the clip's box
// grown by a pixel, where LineTo draws the line uncut.)

// A wide pen's segments have round caps at both ends, and the caps of points inside a column's
// run lie within the run's own stroke: the column is the one wide vertical line from its lowest
// to its highest point, last column included.

DenseTrace::DenseTrace(Surface& surface) : surface_(surface) {
    const Pen& pen = surface.pen();
    const int rop = surface.rop2();
    wide_ = pen.effectiveWidth() > 1;
    collapse_ = !pen.isNull() && pen.effectiveStyle() == PS_SOLID &&
                (rop == R2_COPYPEN || rop == R2_BLACK || rop == R2_WHITE);
    if (collapse_ && !wide_) uncut_ = surface.clipBox().inflate(1, 1);
}

void DenseTrace::line(Point from, Point to) {
    if (pendingCount_ == pending_.size()) flush();
    pending_[pendingCount_++] = {from, to};
}

void DenseTrace::flush() {
    surface_.drawSegments(std::span<const LineSegment>(pending_.data(), pendingCount_));
    pendingCount_ = 0;
}

void DenseTrace::fillColumn(int top, int bottom) {
    line({last_.x, top}, {last_.x, wide_ ? bottom : bottom + 1});
}

void DenseTrace::add(Point p) {
    if (!started_) {
        started_ = true;
        surface_.moveTo(p);
        last_ = p;
        count_ = 1;
        low_ = high_ = p.y;
        return;
    }
    if (!collapse_) {
        surface_.lineTo(p);
        last_ = p;
        return;
    }
    if (p == last_ && !wide_) return; // a wide pen's zero-length line is a dot
    if (p.x == last_.x) {
        lowBefore_ = low_;
        highBefore_ = high_;
        previous_ = last_;
        low_ = std::min(low_, p.y);
        high_ = std::max(high_, p.y);
        last_ = p;
        count_ = 2;
        return;
    }
    if (!wide_ && (p.x == last_.x + 1 || p.x == last_.x - 1) && uncut_.contains(last_) &&
        uncut_.contains(p)) {
        stepToNextColumn(p);
        return;
    }
    if (count_ > 1 || low_ != high_) fillColumn(low_, high_);
    line(last_, p);
    last_ = p;
    count_ = 1;
    low_ = high_ = p.y;
}

void DenseTrace::stepToNextColumn(Point p) {
    const int rows = std::abs(p.y - last_.y);
    const int direction = p.y > last_.y ? 1 : -1;
    const int here = rows == 0 ? 1 : (rows + 1) / 2; // the line's rows in this column
    const int lastHere = last_.y + direction * (here - 1);
    fillColumn(std::min(low_, lastHere), std::max(high_, lastHere));
    // The rest lie in the next column, up to the row before p.
    const int firstThere = last_.y + direction * here;
    last_ = p;
    count_ = 1;
    low_ = high_ = p.y;
    if (rows - here > 0) {
        low_ = std::min(low_, firstThere);
        high_ = std::max(high_, firstThere);
    }
}

void DenseTrace::add(const int* xs, const int* ys, std::size_t n) {
    if (n == 0) return;
    std::size_t i = 0;
    if (!started_ || !collapse_) {
        add(Point{xs[0], ys[0]});
        i = 1;
    }
    if (!collapse_) {
        for (; i < n; ++i)
            add(Point{xs[i], ys[i]});
        return;
    }
    while (i < n) {
        const std::size_t end = i + columnRunLength(xs + i, n - i, last_.x);
        if (end > i) addToColumn(ys + i, end - i);
        if (end < n) add(Point{xs[end], ys[end]}); // the line into the next column
        i = end + 1;
    }
}

// The state that adding ys one by one leaves. A one-pixel pen skips a point equal to the newest
// (add), so the newest point is ys[t - 1], where ys[t ...] only repeat it, and the one before it
// is ys[t - 2] (or the newest before these points): a repeat equals the point it follows, so
// the skipped points change neither the rows nor that pair.
void DenseTrace::addToColumn(const int* ys, std::size_t n) {
    std::size_t t = n;
    if (!wide_)
        while (t > 0 && ys[t - 1] == (t >= 2 ? ys[t - 2] : last_.y))
            --t;
    if (t == 0) return;
    int low = low_, high = high_;
    columnScans().widenRows(ys, t - 1, low, high);
    if (t >= 2) last_.y = ys[t - 2];
    previous_ = last_;
    lowBefore_ = low;
    highBefore_ = high;
    last_.y = ys[t - 1];
    low_ = std::min(low, last_.y);
    high_ = std::max(high, last_.y);
    count_ = 2;
}

void DenseTrace::finish() {
    if (!started_) return;
    if (collapse_ && count_ > 1 && wide_) {
        fillColumn(low_, high_);
    } else if (collapse_ && count_ > 1) {
        fillColumn(lowBefore_, highBefore_);
        line(previous_, last_);
    } else if (collapse_ && low_ != high_) {
        // Only the line into this column: its rows up to the last point, which is not drawn.
        fillColumn(last_.y == high_ ? low_ : low_ + 1, last_.y == high_ ? high_ - 1 : high_);
    }
    flush();
    surface_.moveTo(last_);
    started_ = false;
}

} // namespace korvex::gfx
