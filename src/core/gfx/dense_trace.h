#pragma once
// A connected line through points given one at a time: the pixels of MoveTo(first point) and
// LineTo(each next point), drawn with the surface's pen and raster operation.
//
// Where that gives the same pixels, the points that follow each other in one pixel column are
// drawn as one vertical line from their lowest to their highest row: with a solid pen (of any
// width) and a raster operation that paints a pixel the same however often it is drawn (copy,
// black, white). With a one-pixel pen the line from one column to the next joins the two
// columns' runs, so that a dense trace is one vertical run per column; other lines into and out
// of a column are drawn as they are. Any other pen or raster operation draws every segment.

#include "core/gfx/geometry.h"
#include "core/gfx/surface.h"

#include <array>
#include <cstddef>

namespace korvex::gfx {

class DenseTrace {
public:
    explicit DenseTrace(Surface& surface);
    ~DenseTrace() { finish(); }
    DenseTrace(const DenseTrace&) = delete;
    DenseTrace& operator=(const DenseTrace&) = delete;

    void add(Point p);
    // The points (xs[i], ys[i]), i < n, in order: the same pixels as adding them one by one,
    // with each stretch of points in one column taken in a single pass.
    void add(const int* xs, const int* ys, std::size_t n);
    // Draws what is still pending and leaves the current position at the last point.
    void finish();

    // Whether points that share a column are drawn as one run, whether the pen is wider than a
    // pixel (a repeated point is then a dot, not nothing), and the newest point once there is one.
    bool collapses() const { return collapse_; }
    bool widePen() const { return wide_; }
    bool started() const { return started_; }
    Point newest() const { return last_; }

private:
    void fillColumn(int top, int bottom); // rows [top, bottom] of the current column
    // Leaves the current column for p in the column beside it, one pixel line apart.
    void stepToNextColumn(Point p);
    // The lines are handed to the surface in batches (the same pixels as one LineTo each).
    void line(Point from, Point to);
    void flush();
    // Points ys[0 ... n) in the current column, n >= 1.
    void addToColumn(const int* ys, std::size_t n);

    Surface& surface_;
    bool collapse_;
    bool wide_;
    bool started_ = false;
    Point last_;             // the newest point
    Point previous_;         // the one before it, when it is in the same column
    int count_ = 0;          // points in the current column (x = last_.x), counted up to 2
    int low_ = 0, high_ = 0; // rows of those points
    int lowBefore_ = 0, highBefore_ = 0; // rows of all of them but the newest
    Rect uncut_; // where both ends of a one-pixel line must lie for it to join the column runs
    std::array<LineSegment, 256> pending_;
    std::size_t pendingCount_ = 0;
};

// The number of xs[0 ... n) from the first on that equal x (the points of a trace that stay in
// column x), in vectors.
std::size_t columnRunLength(const int* xs, std::size_t n, int x);

} // namespace korvex::gfx
