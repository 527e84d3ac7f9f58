#include "charts/trace_mapping.h"

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "core/gfx/vector_isa.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace korvex::charts {

TraceMapping::TraceMapping(const objects::CLinearScale& scale, double origin, double direction,
                           int extent)
    : minValue_(scale.minValue()), maxValue_(scale.maxValue()), log_(scale.log()), origin_(origin),
      direction_(direction) {
    if (log_) {
        logMin_ = std::log10(static_cast<double>(minValue_));
        scale_ = extent / (std::log10(static_cast<double>(maxValue_)) - logMin_);
    } else {
        scale_ = extent / (static_cast<double>(maxValue_) - minValue_);
    }
}

TraceMapping TraceMapping::vertical(const objects::CLinearScale& scale, const gfx::Rect& rect) {
    return scale.inverted() ? TraceMapping(scale, rect.top, 1.0, rect.height())
                            : TraceMapping(scale, rect.bottom, -1.0, rect.height());
}

TraceMapping TraceMapping::horizontal(const objects::CLinearScale& scale, const gfx::Rect& rect) {
    return scale.inverted() ? TraceMapping(scale, rect.right, -1.0, rect.width())
                            : TraceMapping(scale, rect.left, 1.0, rect.width());
}

double TraceMapping::offsetOf(float value) const {
    if (!(value > minValue_)) value = minValue_; // also a NaN
    if (value >= maxValue_) value = maxValue_;
    if (log_) return (std::log10(static_cast<double>(value)) - logMin_) * scale_;
    return (static_cast<double>(value) - minValue_) * scale_;
}

int TraceMapping::map(float value) const {
    return static_cast<int>(origin_ + direction_ * offsetOf(value));
}

namespace {

// The linear case of offsetOf and map over a slice, in a form the compiler vectorises: the
// clamps are the vector max and min (a NaN becomes the lower bound, as in offsetOf), and the
// direction's multiplication by +1 or -1 is the choice of an addition or a subtraction, which
// gives the same bits. The arithmetic stays in double and is never fused (this file is built
// without contraction), so every clone gives map()'s pixels.
struct LinearTerms {
    float lo, hi;
    double min, origin, scale;
    bool increasing;
};

// A value clamped as offsetOf clamps it (a NaN becomes lo).
[[gnu::always_inline]] inline float clamped(float value, float lo, float hi) {
    value = value > lo ? value : lo;
    return value >= hi ? hi : value;
}

template <bool Increasing>
[[gnu::always_inline]] inline void mapLinearIn(const float* values, std::size_t n, int* pixels,
                                               const LinearTerms& t) {
    const float lo = t.lo, hi = t.hi;
    const double min = t.min, origin = t.origin, scale = t.scale;
    for (std::size_t i = 0; i < n; ++i) {
        const float value = clamped(values[i], lo, hi);
        const double offset = (static_cast<double>(value) - min) * scale;
        pixels[i] = static_cast<int>(Increasing ? origin + offset : origin - offset);
    }
}

[[gnu::always_inline]] inline void mapLinearBoth(const float* values, std::size_t n, int* pixels,
                                                 const LinearTerms& t) {
    if (t.increasing)
        mapLinearIn<true>(values, n, pixels, t);
    else
        mapLinearIn<false>(values, n, pixels, t);
}

void mapLinearGeneric(const float* values, std::size_t n, int* pixels, const LinearTerms& t) {
    mapLinearBoth(values, n, pixels, t);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void mapLinearAvx2(const float* values, std::size_t n, int* pixels,
                                           const LinearTerms& t) {
    mapLinearBoth(values, n, pixels, t);
}

[[gnu::target("avx512f,avx512bw,avx512vl")]] void
mapLinearAvx512(const float* values, std::size_t n, int* pixels, const LinearTerms& t) {
    mapLinearBoth(values, n, pixels, t);
}
#endif

// The least and the greatest of values[0 ... n), n >= 1, each clamped as offsetOf clamps it.
using FloatLanes = float __attribute__((vector_size(32)));
constexpr std::size_t kFloatLanes = 8;

[[gnu::always_inline]] inline void clampedRangeIn(const float* values, std::size_t n, float lo,
                                                  float hi, float& least, float& greatest) {
    float low = clamped(values[0], lo, hi), high = low;
    std::size_t i = 1;
    if (n >= 1 + 2 * kFloatLanes) {
        const FloatLanes los = FloatLanes{} + lo, his = FloatLanes{} + hi;
        FloatLanes lowA = FloatLanes{} + low, lowB = lowA, highA = lowA, highB = lowA;
        FloatLanes a, b;
        for (; i + 2 * kFloatLanes <= n; i += 2 * kFloatLanes) {
            std::memcpy(&a, values + i, sizeof a);
            std::memcpy(&b, values + i + kFloatLanes, sizeof b);
            a = a > los ? a : los;
            b = b > los ? b : los;
            a = a >= his ? his : a;
            b = b >= his ? his : b;
            lowA = a < lowA ? a : lowA;
            lowB = b < lowB ? b : lowB;
            highA = a > highA ? a : highA;
            highB = b > highB ? b : highB;
        }
        lowA = lowB < lowA ? lowB : lowA;
        highA = highB > highA ? highB : highA;
        for (std::size_t k = 0; k < kFloatLanes; ++k) {
            low = std::min(low, lowA[k]);
            high = std::max(high, highA[k]);
        }
    }
    for (; i < n; ++i) {
        const float value = clamped(values[i], lo, hi);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    least = low;
    greatest = high;
}

void clampedRangeGeneric(const float* values, std::size_t n, float lo, float hi, float& least,
                         float& greatest) {
    clampedRangeIn(values, n, lo, hi, least, greatest);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void clampedRangeAvx2(const float* values, std::size_t n, float lo,
                                              float hi, float& least, float& greatest) {
    clampedRangeIn(values, n, lo, hi, least, greatest);
}
#endif

using ClampedRange = void (*)(const float*, std::size_t, float, float, float&, float&);

ClampedRange chosenClampedRange() {
#if defined(__x86_64__) || defined(__i386__)
    if (gfx::vectorIsa() != gfx::VectorIsa::Generic) return &clampedRangeAvx2;
#endif
    return &clampedRangeGeneric;
}

using MapLinear = void (*)(const float*, std::size_t, int*, const LinearTerms&);

MapLinear chosenMapLinear() {
#if defined(__x86_64__) || defined(__i386__)
    switch (gfx::vectorIsa()) {
    case gfx::VectorIsa::Avx512:
        return &mapLinearAvx512;
    case gfx::VectorIsa::Avx2:
        return &mapLinearAvx2;
    case gfx::VectorIsa::Generic:
        break;
    }
#endif
    return &mapLinearGeneric;
}

} // namespace

void TraceMapping::map(std::span<const float> values, int* pixels) const {
    if (log_) {
        for (std::size_t i = 0; i < values.size(); ++i)
            pixels[i] = map(values[i]);
        return;
    }
    static const MapLinear mapLinear = chosenMapLinear();
    mapLinear(values.data(), values.size(), pixels,
              {minValue_, maxValue_, minValue_, origin_, scale_, direction_ > 0});
}

void TraceMapping::pixelRange(std::span<const float> values, int& least, int& greatest) const {
    if (log_) {
        least = greatest = map(values[0]);
        for (const float value : values.subspan(1)) {
            const int pixel = map(value);
            least = std::min(least, pixel);
            greatest = std::max(greatest, pixel);
        }
        return;
    }
    static const ClampedRange clampedRange = chosenClampedRange();
    float lowest = 0.0f, highest = 0.0f;
    clampedRange(values.data(), values.size(), minValue_, maxValue_, lowest, highest);
    const int a = map(lowest), b = map(highest);
    least = std::min(a, b);
    greatest = std::max(a, b);
}

TraceStroke::TraceStroke(gfx::Surface& surface, const CPlot& plot, int minimumEdge)
    : surface_(surface), previousPen_(surface.selectPen(gfx::createPen(
                             gfx::PS_SOLID, plot.lineWidth(), gfx::translateColor(plot.color())))),
      minimumEdge_(minimumEdge), linesToMinimum_(plot.style() == CPlot::kStyleLineToMinimum),
      line_(surface) {}

TraceStroke::~TraceStroke() {
    line_.finish();
    surface_.selectPen(previousPen_);
}

void TraceStroke::add(gfx::Point p) {
    if (linesToMinimum_) {
        surface_.moveTo(p);
        surface_.lineTo(p.x, minimumEdge_);
        return;
    }
    line_.add(p);
}

void TraceStroke::add(const int* xs, const int* ys, std::size_t n) {
    if (!linesToMinimum_) {
        line_.add(xs, ys, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        add(gfx::Point{xs[i], ys[i]});
}

void TraceStroke::add(const int* columns, std::span<const float> values, const TraceMapping& rows) {
    const std::size_t n = values.size();
    // Points some 32 to a column or more are reduced; sparser ones (a short run costs more to
    // reduce than to map) and lines that draw every point are all mapped, a slice at a time.
    const bool dense =
        n >= 64 && std::llabs(static_cast<long long>(columns[n - 1]) - columns[0]) * 32 <
                       static_cast<long long>(n);
    if (linesToMinimum_ || !line_.collapses() || !dense) {
        constexpr std::size_t kSlice = 512;
        int mapped[kSlice];
        for (std::size_t i = 0; i < n; i += kSlice) {
            const std::size_t count = std::min(kSlice, n - i);
            rows.map(values.subspan(i, count), mapped);
            add(columns + i, mapped, count);
        }
        return;
    }
    std::size_t i = 0;
    while (i < n) {
        if (line_.started()) {
            const std::size_t run = gfx::columnRunLength(columns + i, n - i, line_.newest().x);
            if (run > 0) addColumnRun(values.subspan(i, run), rows);
            i += run;
            if (i == n) break;
        }
        line_.add(gfx::Point{columns[i], rows.map(values[i])}); // into the next column
        ++i;
    }
}

// The line keeps of a column's points its lowest and highest row, the newest point and the one
// before it (DenseTrace::addToColumn); with a one-pixel pen a point in the row of the point
// before it adds nothing. So the stretch goes on as four points at most: its lowest and highest
// row but for the newest point's, the row before the newest, the newest. Only the newest few
// values are mapped (sixteen at a time, going back while they repeat the newest row).
void TraceStroke::addColumnRun(std::span<const float> values, const TraceMapping& rows) {
    const gfx::Point before = line_.newest();
    const std::size_t n = values.size();
    constexpr std::size_t kChunk = 16;
    int chunk[kChunk];
    std::size_t chunkBegin = n, chunkEnd = n;
    const auto rowAt = [&](std::size_t j) {
        if (j < chunkBegin || j >= chunkEnd) {
            chunkEnd = j + 1;
            chunkBegin = chunkEnd > kChunk ? chunkEnd - kChunk : 0;
            rows.map(values.subspan(chunkBegin, chunkEnd - chunkBegin), chunk);
        }
        return chunk[j - chunkBegin];
    };
    const int newest = rowAt(n - 1);
    std::size_t kept = n; // the points that count: [0, kept)
    if (!line_.widePen()) {
        std::size_t first = n - 1; // the first of the trailing points in the newest row
        while (first > 0 && rowAt(first - 1) == newest)
            --first;
        if (first == 0 && newest == before.y) return; // each repeats the newest point
        kept = first + 1;
    }
    const int x = before.x;
    if (kept == 1) {
        line_.add(&x, &newest, 1);
        return;
    }
    const int previous = rowAt(kept - 2);
    int least = 0, greatest = 0;
    rows.pixelRange(values.first(kept - 1), least, greatest);
    const int xs[4] = {x, x, x, x};
    const int ys[4] = {least, greatest, previous, newest};
    line_.add(xs, ys, 4);
}

} // namespace korvex::charts
