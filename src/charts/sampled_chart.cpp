/*
 * Turns an X range and a spacing into a number of samples per plot and keeps the two in step.
 * Changes of either end in resizeSampleBuffers, which the derived chart supplies together with the
 * scale corrections and the appending of values. Scale changes are reviewed before they are stored
 * and corrected again afterwards, so the spacing stays within the range. A block run appends the
 * host's rows through updatePlot, draws the plots and then releases the written Data for reading
 * back.
 */
#include "charts/sampled_chart.h"

#include "core/automation/error.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace korvex::charts {

using namespace automation;

// An extent of 10 at a spacing of 0.1 gives 101 positions, both ends counted. Rounding absorbs
// small errors of the division.
std::int32_t samplePositions(double extent, double spacing) {
    // One above the limit, so that ensureSampleBuffer refuses it; it still fits an int32, which
    // keeps the cast below in range even for an infinite quotient.
    constexpr double kLargest = static_cast<double>(CPlot::kMaxPointCount) + 1.0;
    const double steps = std::round(extent / spacing) + 1.0;
    // Written as a negated comparison because a NaN fails each ordered comparison and would slip
    // past steps < 1.0.
    if (!(steps >= 1.0)) return 1; // also a NaN
    return static_cast<std::int32_t>(std::min(steps, kLargest));
}

// Smaller extents get a higher precision: 10 rows at 0.01 span about 0.1 and give 1. From 0.9 on
// the answer is -1, which tells the caller to leave the axis as it is.
std::int16_t xLabelPrecisionFor(double extent) {
    if (extent < 0.0009) return 4;
    if (extent < 0.009) return 3;
    if (extent < 0.09) return 2;
    if (extent < 0.9) return 1;
    return -1;
}

SampledChartControl::SampledChartControl(const control::ControlClass& info,
                                         control::BlockLayout layout, ChartMemberIds ids,
                                         SampledMemberIds sampledIds)
    : ChartControl(info, std::move(layout), ids), sampledIds_(sampledIds) {}

double SampledChartControl::xRange() const {
    const objects::CLinearScale& scale = xAxis()->scale();
    // Widened before the subtraction, so the difference isn't rounded to float.
    return static_cast<double>(scale.maxValue()) - scale.minValue();
}

void SampledChartControl::setXSpacing(float spacing) {
    // A NaN spacing fails the first comparison and is refused too.
    if (!accept(spacing > 0.0f && spacing <= xRange(), resources::kMsgXSpacing)) return;
    if (spacing == xSpacing_) return;
    // Stored before the resize, which works from the current spacing.
    xSpacing_ = spacing;
    resizeSampleBuffers();
    invalidatePlotRect();
    boundPropertyChanged(sampledIds_.xSpacing);
    setModifiedFlag();
}

void SampledChartControl::setHorizontalSpacing(float spacing) {
    setXSpacing(spacing);
    // Reads the stored spacing, not the argument, so after a refused value the precision still
    // fits the spacing in force.
    const std::int16_t precision = xLabelPrecisionFor(rowCount() * static_cast<double>(xSpacing_));
    if (precision >= 0) xAxis()->majorTick().setLabelPrecision(precision);
    if (sampledIds_.horizontalSpacing != 0) inputWritten(sampledIds_.horizontalSpacing);
}

bool SampledChartControl::updatePlotFromHost(std::int16_t index, std::int32_t n,
                                             const Variant& values) {
    const std::optional<std::vector<float>> ys = readChartPoints(values);
    return updatePlot(index, n, ys ? std::span<const float>(*ys) : std::span<const float>());
}

CPlot* SampledChartControl::acceptUpdate(std::int16_t index, std::int32_t n,
                                         std::span<const float> values) {
    // The index comes first, so a bad one is reported even if there are no values; a count of zero
    // or less, or no values, is then turned down quietly.
    if (!accept(index >= 0 && index < kPlotCount, resources::kMsgPlotIndex,
                CTL_E_INVALIDPROPERTYARRAYINDEX, TYPE_E_OUTOFBOUNDS))
        return nullptr;
    if (n <= 0 || values.empty()) return nullptr;
    // Never read past what the caller handed over.
    if (values.size() < static_cast<std::size_t>(n)) {
        reportInputFormat();
        return nullptr;
    }
    return plot(index);
}

bool SampledChartControl::ensureSampleBuffer(CPlot& target, std::int32_t length) {
    // Both the count and the buffer length must match, since a plot can have the right count
    // without a Y buffer of that size. A match keeps the samples collected so far; otherwise the
    // plot starts again from zeros.
    if (target.pointCount() == static_cast<std::uint32_t>(length) &&
        target.yBuffer().size() == static_cast<std::size_t>(length))
        return true;
    try {
        // A length of zero or less is treated as a failed allocation, and testing it first keeps a
        // negative value out of the unsigned cast.
        if (length <= 0 || static_cast<std::uint32_t>(length) > CPlot::kMaxPointCount)
            throw std::bad_alloc();
        target.replaceBuffers(static_cast<std::uint32_t>(length), {},
                              std::vector<float>(static_cast<std::size_t>(length), 0.0f));
        return true;
    } catch (const std::bad_alloc&) {
        target.replaceBuffers(0, {}, {});
        report(resources::kMsgMemory, CTL_E_OUTOFMEMORY, E_OUTOFMEMORY);
        return false;
    }
}

void SampledChartControl::freeSampleBuffers() {
    for (Ref<CPlot>& p : plots_)
        p->replaceBuffers(0, {}, {});
}

void SampledChartControl::onAxisChanged(CAxis& axis, int code) {
    if (&axis == xAxis() && code == objects::kScaleChanged) applyXAxisRules();
}

int SampledChartControl::reviewScaleChange(Dispatch* source, objects::LinearScaleState& proposed) {
    if (source != xAxis()) return objects::kMessageAccepted;
    // May alter the proposed state in place, so the range below is taken from the corrected
    // values.
    if (const objects::ObjectMessage result = normalizeXScale(proposed);
        result != objects::kMessageAccepted)
        return result;
    const double range = static_cast<double>(proposed.range.maxValue) - proposed.range.minValue;
    if (xSpacing_ > range) return resources::kMsgXSpacing;
    return objects::kMessageAccepted;
}

void SampledChartControl::applyXAxisRules() {
    objects::CLinearScale& scale = xAxis()->scale();
    objects::LinearScaleState state = scale.state();
    if (normalizeXScale(state) != objects::kMessageAccepted) {
        // Falls back to a default state, which is normalised in turn so that it meets this
        // control's own rules.
        state = {};
        normalizeXScale(state);
    }
    // Written back only when the correction changed something.
    if (!(state == scale.state())) scale.replaceState(state);
    const double range = xRange();
    // A spacing of 8 on a range of 5 becomes 0.5. This must come after the scale is settled and
    // before the buffers are sized from both.
    if (xSpacing_ > range) {
        xSpacing_ = static_cast<float>(0.1 * range);
        boundPropertyChanged(sampledIds_.xSpacing);
    }
    resizeSampleBuffers();
}

void SampledChartControl::exchangeXSpacing(persist::PropertyExchange& px) {
    float spacing = xSpacing_;
    // The default depends on the X range at this moment, so the X scale has to be in place before
    // this call. Whether a loaded spacing fits the range isn't checked here; applyXAxisRules sees
    // to that.
    px.exchangeFloat("XSpacing", spacing, static_cast<float>(0.1 * xRange()));
    if (px.isLoading() && !(spacing > 0.0f && std::isfinite(spacing)))
        throw persist::PersistError("XSpacing: stored spacing must be a positive number");
    xSpacing_ = spacing;
}

void SampledChartControl::resetSampledChart() {
    resetChartObjects(false);
}

// --- block run ---

void SampledChartControl::runBlock() {
    // Armed before the base class runs the block, so the drawing within that run can examine the
    // values.
    if (block().controlInWired()) alarm().arm();
    ChartControl::runBlock();
    // Also after a cancelled run.
    dataReadBack_ = storedData_;
}

void SampledChartControl::doBlockWork() {
    applyRowCountChange(rowCount() * static_cast<double>(xSpacing_));
    beforeRunUpdates();
    const std::vector<std::vector<float>>& ys = rows();
    const auto points = static_cast<std::size_t>(std::max(pointCount(), 0));
    for (std::size_t j = 0; j < ys.size(); ++j) {
        // A row longer than the point count gives only its first values: 50 points and a row of 80
        // append 50.
        const std::size_t n = std::min(points, ys[j].size());
        // The clamp keeps a large row number from wrapping to a valid plot index.
        updatePlot(static_cast<std::int16_t>(std::min<std::size_t>(j, INT16_MAX)),
                   static_cast<std::int32_t>(n), ys[j]);
    }
    // Drawn once after all rows are appended, and before DataReady, so a handler of that event
    // finds the new data already in the plots.
    DrawPlots();
    fire(kDataReady, std::int32_t{0});
}

void SampledChartControl::fireBlockOutputs() {
    fireValidateGroup(6);
}

} // namespace korvex::charts
