// CGraphCtrl: the data a script or a dataflow host hands the Graph, and the block run.
#include "charts/graph.h"

#include "core/automation/error.h"
#include "core/automation/safearray.h"
#include "resources/string_table.h"

#include <algorithm>

namespace korvex::charts {

using namespace automation;

// Answers false without a report for a count of zero or less and for empty values, but reports a
// bad index or too few values. The index is checked first, so a bad one is reported even when n is
// 0.
bool CGraphCtrl::updatePlot(std::int16_t index, std::int32_t n, std::span<const float> x,
                            std::span<const float> y) {
    if (!accept(index >= 0 && index < kPlotCount, resources::kMsgPlotIndex,
                CTL_E_INVALIDPROPERTYARRAYINDEX, TYPE_E_OUTOFBOUNDS))
        return false;
    if (n <= 0 || x.empty() || y.empty()) return false;
    const auto count = static_cast<std::size_t>(n);
    // Never read past what the caller handed over.
    if (x.size() < count || y.size() < count) {
        reportInputFormat();
        return false;
    }
    CPlot& target = *plot(index);
    // The buffers must have their size before the copies, because copyX and copyY write no further
    // than the plot's count. When the count can't be had the plot is left empty, and the old
    // points are gone.
    if (!target.setPointCount(static_cast<std::uint32_t>(n))) return false;
    target.copyX(x.first(count));
    target.copyY(y.first(count));
    return true;
}

bool CGraphCtrl::updatePlotFromHost(std::int16_t index, std::int32_t n, const Variant& x,
                                    const Variant& y) {
    // Input that can't be read becomes an empty span, which updatePlot refuses with false and no
    // message of its own.
    const std::optional<std::vector<float>> xs = readChartPoints(x);
    const std::optional<std::vector<float>> ys = readChartPoints(y);
    return updatePlot(index, n, xs ? std::span<const float>(*xs) : std::span<const float>(),
                      ys ? std::span<const float>(*ys) : std::span<const float>());
}

void CGraphCtrl::setXData(const Variant& value) {
    // Read into a local first, so that a refused value leaves the stored X values and the point
    // count as they were.
    std::optional<std::vector<float>> values = readChartValues(value);
    if (!values) return reportInputFormat();
    xValues_ = std::move(*values);
    setPointCount(static_cast<std::int32_t>(xValues_.size()));
    setModifiedFlag();
    inputWritten(kDispXData);
}

void CGraphCtrl::setYData(const Variant& value) {
    if (!storeRows(value)) return reportInputFormat();
    setModifiedFlag();
    // With control-in wired, runBlock arms the alarm instead, so a write of YData alone doesn't.
    if (!block().controlInWired()) alarm().arm();
    inputWritten(kDispYData);
}

// --- block run ---

void CGraphCtrl::runBlock() {
    if (block().controlInWired()) alarm().arm();
    ChartControl::runBlock();
}

void CGraphCtrl::doBlockWork() {
    applyRowCountChange(xMax());
    // XData and YData share one point count; a run never reads past the shorter array.
    const std::vector<std::vector<float>>& ys = rows();
    for (std::size_t j = 0; j < ys.size(); ++j) {
        // With a point count of 100, 80 X values and a row of 90, n is 80. An n of 0 makes
        // updatePlot return false before it touches the plot.
        const std::size_t n =
            std::min({static_cast<std::size_t>(pointCount()), xValues_.size(), ys[j].size()});
        // Clamped because a plain narrowing of a large row number could wrap to a valid index.
        // Rows from 32 on fail the index check in updatePlot and are reported there.
        updatePlot(static_cast<std::int16_t>(std::min<std::size_t>(j, INT16_MAX)),
                   static_cast<std::int32_t>(n), xValues_, ys[j]);
    }
    buildOutputData();
    DrawPlots();
    fire(kDataReady, std::int32_t{0});
}

void CGraphCtrl::fireBlockOutputs() {
    fireValidateGroup(6);
}

void CGraphCtrl::buildOutputData() {
    // Rows of the matrix: the X values, then each Y row; missing values stay 0.
    const auto points = static_cast<std::size_t>(std::max(pointCount(), 0));
    const std::vector<std::vector<float>>& ys = rows();
    try {
        SafeArray out = SafeArray::matrix(VT_R4, static_cast<std::uint32_t>(ys.size() + 1),
                                          static_cast<std::uint32_t>(points));
        std::span<float> data = out.data<float>();
        auto copyRow = [&](std::size_t row, const std::vector<float>& values) {
            // The matrix lies row after row: with 3 points, row 2 starts at element 6. A longer
            // row is cut at the point count, so it can't run into the next one.
            std::copy_n(values.begin(), std::min(points, values.size()),
                        data.begin() + static_cast<std::ptrdiff_t>(row * points));
        };
        copyRow(0, xValues_);
        for (std::size_t j = 0; j < ys.size(); ++j)
            copyRow(j + 1, ys[j]);
        outputData_ = Variant(std::move(out));
    } catch (const AutomationError&) {
        // A failed matrix clears the output, so values of an earlier run aren't taken for this
        // one's. The exception ends here, and doBlockWork still draws and fires DataReady.
        outputData_ = Variant();
        block().setStatusCode(E_OUTOFMEMORY);
    }
}

} // namespace korvex::charts
