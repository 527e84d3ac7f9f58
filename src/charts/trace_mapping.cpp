#include "charts/trace_mapping.h"

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "core/gfx/vector_isa.h"

#include <cmath>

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

template <bool Increasing>
[[gnu::always_inline]] inline void mapLinearIn(const float* values, std::size_t n, int* pixels,
                                               const LinearTerms& t) {
    const float lo = t.lo, hi = t.hi;
    const double min = t.min, origin = t.origin, scale = t.scale;
    for (std::size_t i = 0; i < n; ++i) {
        float value = values[i];
        value = value > lo ? value : lo;
        value = value >= hi ? hi : value;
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

} // namespace korvex::charts
