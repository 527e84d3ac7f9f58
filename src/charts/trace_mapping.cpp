#include "charts/trace_mapping.h"

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"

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

void TraceMapping::map(std::span<const float> values, int* pixels) const {
    if (log_) {
        for (std::size_t i = 0; i < values.size(); ++i)
            pixels[i] = map(values[i]);
        return;
    }
    // The linear case of offsetOf and map, written so that the compiler vectorises it.
    const float lo = minValue_, hi = maxValue_;
    const double min = lo, origin = origin_, direction = direction_, scale = scale_;
    for (std::size_t i = 0; i < values.size(); ++i) {
        float value = values[i];
        value = value > lo ? value : lo;
        value = value >= hi ? hi : value;
        pixels[i] =
            static_cast<int>(origin + direction * ((static_cast<double>(value) - min) * scale));
    }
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
