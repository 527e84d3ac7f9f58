#include "core/gfx/dense_trace.h"

#include "core/gfx/surface.h"

#include <algorithm>

namespace korvex::gfx {

// Why a column run is exact: within one column the segments p0 -> p1 -> ... -> pk walk every
// row between the lowest and the highest point, and every row walked is drawn (a segment draws
// its start) except pk itself, which the segment leaving the column draws. So the column is the
// full run [low, high], and the lines into and out of it are drawn unchanged. For the last
// column, which nothing leaves, the run covers p0 .. p(k-1) and the final segment p(k-1) -> pk
// is drawn as it is. Repeated points add nothing (a zero-length one-pixel LineTo draws nothing).

// A wide pen's segments have round caps at both ends, and the caps of points inside a column's
// run lie within the run's own stroke: the column is the one wide vertical line from its lowest
// to its highest point, last column included.

DenseTrace::DenseTrace(Surface& surface) : surface_(surface) {
    const Pen& pen = surface.pen();
    const int rop = surface.rop2();
    wide_ = pen.effectiveWidth() > 1;
    collapse_ = !pen.isNull() && pen.effectiveStyle() == PS_SOLID &&
                (rop == R2_COPYPEN || rop == R2_BLACK || rop == R2_WHITE);
}

void DenseTrace::fillColumn(int top, int bottom) const {
    surface_.moveTo(last_.x, top);
    surface_.lineTo(last_.x, wide_ ? bottom : bottom + 1);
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
        ++count_;
        return;
    }
    if (count_ > 1) fillColumn(low_, high_);
    surface_.moveTo(last_);
    surface_.lineTo(p);
    last_ = p;
    count_ = 1;
    low_ = high_ = p.y;
}

void DenseTrace::finish() {
    if (!started_) return;
    if (collapse_ && count_ > 1 && wide_) {
        fillColumn(low_, high_);
    } else if (collapse_ && count_ > 1) {
        fillColumn(lowBefore_, highBefore_);
        surface_.moveTo(previous_);
        surface_.lineTo(last_);
    }
    surface_.moveTo(last_);
    started_ = false;
}

} // namespace korvex::gfx
