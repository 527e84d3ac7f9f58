#include "charts/measurement_cursor.h"

#include "core/automation/safearray.h"
#include "core/gfx/surface.h"

#include <vector>

namespace korvex::charts {

namespace {

// One vertical line over rows top..bottom-1 with R2_NOT (the end point of LineTo is not drawn).
void invertColumn(gfx::Surface& surface, int column, int top, int bottom) {
    const int level = surface.save();
    surface.setROP2(gfx::R2_NOT);
    surface.moveTo(column, bottom - 1);
    surface.lineTo(column, top - 1);
    surface.restore(level);
}

} // namespace

void MeasurementCursor::drawLine(gfx::Surface& surface, int column, const gfx::Rect& plotRect) {
    column_ = column;
    lineTop_ = plotRect.top;
    lineBottom_ = plotRect.bottom;
    invertColumn(surface, column_, lineTop_, lineBottom_);
}

void MeasurementCursor::invertShownLine(gfx::Surface& surface) const {
    if (lineShown()) invertColumn(surface, column_, lineTop_, lineBottom_);
}

void MeasurementCursor::beginCollection() {
    storedNow_.fill(false);
    collected_ = 0;
}

void MeasurementCursor::store(const CursorPoint& point) {
    if (point.plot < 0 || point.plot >= kPlotCount) return;
    const auto index = static_cast<std::size_t>(point.plot);
    slots_[index] = {point.x, point.y};
    storedNow_[index] = true;
    ++collected_;
}

void MeasurementCursor::publish() {
    // A plot measured more than once (a Graph trace crossing the X value again) keeps its last
    // point; plots not measured now do not show their old slots.
    std::vector<float> pairs;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!storedNow_[i]) continue;
        pairs.push_back(slots_[i].x);
        pairs.push_back(slots_[i].y);
    }
    cursors_ = automation::Variant(automation::SafeArray::ofFloats(pairs));
}

} // namespace korvex::charts
