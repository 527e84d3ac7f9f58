#pragma once
// How a trace's value becomes a pixel, and how its points are stroked; the same for every
// chart.
//
// A value is clamped to its axis (at or below MinValue it is MinValue, then at or above
// MaxValue it is MaxValue; a NaN counts as MinValue), its offset from MinValue scaled to the
// rectangle's extent (in decades on a logarithmic axis) and cut toward zero.

#include "charts/plot.h"
#include "core/gfx/dense_trace.h"
#include "core/gfx/geometry.h"
#include "core/gfx/pen.h"
#include "objects/linear_scale.h"

#include <cstddef>
#include <span>

namespace korvex::gfx {
class Surface;
}

namespace korvex::charts {

class TraceMapping {
public:
    // A vertical axis over rect's height: MinValue at the bottom (the top when inverted).
    static TraceMapping vertical(const objects::CLinearScale& scale, const gfx::Rect& rect);
    // A horizontal axis over rect's width: MinValue at the left (the right when inverted).
    static TraceMapping horizontal(const objects::CLinearScale& scale, const gfx::Rect& rect);

    int map(float value) const;
    // map() of each value into pixels[0 ... values.size()).
    void map(std::span<const float> values, int* pixels) const;
    // The offset in pixels (before cutting) of a value from the MinValue end.
    double offsetOf(float value) const;
    // The least and the greatest of map(values[i]), i < n, n >= 1. The mapping is monotone, so on
    // a linear axis these are the pixels of the least and the greatest clamped value: one pass
    // over the values without mapping them.
    void pixelRange(std::span<const float> values, int& least, int& greatest) const;

private:
    TraceMapping(const objects::CLinearScale& scale, double origin, double direction, int extent);

    float minValue_;
    float maxValue_;
    bool log_;
    double origin_;
    double direction_; // +1 or -1
    double scale_;     // pixels per unit (or per decade)
    double logMin_ = 0.0;
};

// Strokes one plot's points with its pen (solid, LineWidth, Color): style 1 draws a line from
// each point to the minimum edge, any other style joins the points (points that share a pixel
// column cost one run, not one line each).
class TraceStroke {
public:
    // `minimumEdge` is the row that stands for the Y axis minimum (rect.bottom, or rect.top on
    // an inverted axis).
    TraceStroke(gfx::Surface& surface, const CPlot& plot, int minimumEdge);
    ~TraceStroke();
    TraceStroke(const TraceStroke&) = delete;
    TraceStroke& operator=(const TraceStroke&) = delete;

    void add(gfx::Point p);
    // The points (xs[i], ys[i]), i < n, in order.
    void add(const int* xs, const int* ys, std::size_t n);
    // The points (columns[i], rows.map(values[i])), i < n, in order: the pixels of adding them
    // one by one. Where the line draws a column as one run and the points are dense, each
    // stretch of values in one column is handed on as the few points its run depends on (its
    // lowest and highest row, its last two distinct rows), so that most values are read but
    // never mapped.
    void add(const int* columns, std::span<const float> values, const TraceMapping& rows);
    bool linesToMinimum() const { return linesToMinimum_; }

private:
    gfx::Surface& surface_;
    gfx::Pen previousPen_;
    int minimumEdge_;
    bool linesToMinimum_;
    // A stretch of values in the line's current column.
    void addColumnRun(std::span<const float> values, const TraceMapping& rows);

    gfx::DenseTrace line_;
};

} // namespace korvex::charts
