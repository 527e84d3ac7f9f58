// CStripChartCtrl: the values a script or a dataflow host hands the StripChart.
#include "charts/strip_chart.h"

#include "core/automation/convert.h"
#include "core/automation/error.h"
#include "core/automation/safearray.h"
#include "core/window/window.h"
#include "resources/string_table.h"

namespace korvex::charts {

using namespace automation;

bool CStripChartCtrl::updatePlot(std::int16_t index, std::int32_t n,
                                 std::span<const float> values) {
    CPlot* target = acceptUpdate(index, n, values);
    if (target == nullptr) return false;
    // A plot without a ring of the current length gets one (and loses its snapshot).
    if (!ensureSampleBuffer(*target, ring_.length())) return false;
    ring_.write(target->yBuffer(), values.first(static_cast<std::size_t>(n)));
    return true;
}

void CStripChartCtrl::DrawPlots() {
    // A stored YIndex is applied without taking anything in.
    if (applyingStoredYIndex_) return;
    ring_.takePending(xSpacing());
    if (historyMode_) {
        // The frozen picture stays; the values wait in the rings. Taken in once only.
        ring_.consumePending();
        return;
    }
    redrawStripArea();
    ring_.consumePending();
    // A held cursor reports the values that have now scrolled under it.
    if (measurementCursor().lineShown()) remeasureCursorLater();
}

void CStripChartCtrl::clearPlots() {
    ring_.clear();
    if (!historyMode_) invalidateStripArea();
}

void CStripChartCtrl::redrawStripArea() {
    const gfx::Rect area = stripAreaOnWindow();
    if (window() == nullptr || area.empty()) {
        invalidateStripArea();
        return;
    }
    // The traces fill the plot rectangle and draw its frame: only the bands around it are
    // taken from the window.
    redrawWindowArea(
        area, true,
        [this](gfx::Surface& surface, const gfx::Rect& rect) {
            DrawXAxis(surface, rect);
            DrawTraces(surface, rect);
        },
        plotRectOnWindow());
}

void CStripChartCtrl::invalidateStripArea() {
    if (window() != nullptr && !stripArea_.empty())
        window()->invalidateRect(stripAreaOnWindow(), true);
    else
        invalidateControl();
}

void CStripChartCtrl::setData(const Variant& value) {
    Variant rows = value;
    if (!value.deref().isArray()) {
        // One number is a one-point update.
        Variant number;
        const HRESULT converted = changeType(number, value, VT_R4);
        block().setStatusCode(converted);
        if (converted == S_OK) {
            try {
                rows = Variant(SafeArray::ofFloats(std::vector<float>{number.r4()}));
            } catch (const AutomationError&) {
                block().setStatusCode(E_OUTOFMEMORY);
                rows = Variant();
            }
        }
    }
    if (!rows.deref().isArray()) {
        // The status holds the conversion's failure.
        if (!runInProgress()) setDataReadBack(value);
        if (!wiredMode()) reportInputFormat();
        return;
    }
    if (!storeRows(rows)) {
        if (!runInProgress()) setDataReadBack(value);
        return reportInputFormat();
    }
    setModifiedFlag();
    if (!block().controlInWired()) alarm().arm();
    setStoredData(value);
    if (!runInProgress()) setDataReadBack(value);
    inputWritten(kDispData);
}

} // namespace korvex::charts
