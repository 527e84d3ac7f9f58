#pragma once
// The state of a chart's measurement cursor: the column of the cursor line on the window, the
// last point measured for each plot (the slots), and the Cursors value collected from them.
//
// The line is drawn with R2_NOT straight on the window, so drawing it again at the same column
// removes it. It covers the plot rectangle's rows it was drawn over; the rows are kept with the
// column, so that it can be taken off again after the plot rectangle has been laid out anew.

#include "charts/cursor_measurement.h"
#include "charts/plot.h"
#include "core/automation/variant.h"
#include "core/gfx/geometry.h"

#include <array>

namespace korvex::gfx {
class Surface;
}

namespace korvex::charts {

class MeasurementCursor {
public:
    static constexpr int kNoLine = -1;

    struct Slot {
        float x = 0.0f;
        float y = 0.0f;
    };

    // --- the line ---
    // The column of the line on the window; kNoLine when none is drawn.
    int lineColumn() const { return column_; }
    bool lineShown() const { return column_ != kNoLine; }
    // Draws the line at `column` over the rows of `plotRect` on `surface` (a window surface).
    void drawLine(gfx::Surface& surface, int column, const gfx::Rect& plotRect);
    // Draws the shown line once more, which takes it off `surface`; the column is kept.
    void invertShownLine(gfx::Surface& surface) const;
    // The line is no longer on the window (taken off, or painted over).
    void forgetLine() { column_ = kNoLine; }

    // --- the points of one mouse message ---
    void beginCollection();
    // Stores a measured point in the slot of its plot and counts it.
    void store(const CursorPoint& point);
    int collectedCount() const { return collected_; }
    // Cursors := the slots of the plots stored since beginCollection, in plot order, as a
    // one-dimensional VT_R4 array x0, y0, x1, y1, ...
    void publish();

    const automation::Variant& cursors() const { return cursors_; }
    const Slot& slot(int plot) const { return slots_[static_cast<std::size_t>(plot)]; }

    // The mouse cursor last chosen over the plot area (shown again on WM_SETCURSOR).
    bool pressCursorShown() const { return pressCursorShown_; }
    void setPressCursorShown(bool shown) { pressCursorShown_ = shown; }

private:
    int column_ = kNoLine;
    int lineTop_ = 0;
    int lineBottom_ = 0;
    std::array<Slot, kPlotCount> slots_{};
    std::array<bool, kPlotCount> storedNow_{};
    int collected_ = 0;
    automation::Variant cursors_;
    bool pressCursorShown_ = false;
};

} // namespace korvex::charts
