#pragma once
// SampledChartControl: what the Scope and the StripChart share on top of ChartControl. Their
// values carry no X of their own: successive values stand XSpacing apart on the X axis. Both
// keep XSpacing within the X range and size their plot buffers from it, take values through
// UpdatePlot(index, n, values) and DrawPlots, read a host's Data back as it was written, and
// run the same block: rows become visible plots, each row is appended to its plot, the plots
// are drawn, DataReady(0), the error report, ValidateGroup(6), ControlOut.

#include "charts/chart_control.h"

#include <span>

namespace korvex::charts {

// The DISPIDs of the sampled-chart members, which differ per control.
struct SampledMemberIds {
    DispId xSpacing = 0;
    DispId horizontalSpacing = 0; // its input slot; 0 when the write is no block input
};

// Positions for `extent` in steps of `spacing`: round(extent / spacing) + 1, at least 1 and at
// most one more than a plot can hold (so that an absurd size fails as an allocation).
std::int32_t samplePositions(double extent, double spacing);

class SampledChartControl : public ChartControl {
public:
    float xSpacing() const { return xSpacing_; }
    // 0 < spacing <= X range, else message 115. A new value resizes the plot buffers, redraws
    // the plot rectangle, reports the bound property and marks the control modified.
    void setXSpacing(float spacing);
    // XSpacing, then the X label precision from the row count times the spacing; an input of
    // the block where the control has that slot (also after a refused value in wired mode).
    void setHorizontalSpacing(float spacing);
    // The value Data reads back.
    automation::Variant data() const { return dataReadBack_; }

    // Appends n values to plot `index`: false for n <= 0 or no values, message 113 for an
    // index outside 0-31, message 219 when fewer than n values are given, message 114 when
    // the plot's buffer cannot be allocated.
    virtual bool updatePlot(std::int16_t index, std::int32_t n, std::span<const float> values) = 0;
    // UpdatePlot as a host calls it: the values as a VARIANT (an array of numbers, or one).
    bool updatePlotFromHost(std::int16_t index, std::int32_t n, const automation::Variant& values);

    // X MaxValue - X MinValue.
    double xRange() const;

protected:
    SampledChartControl(const control::ControlClass& info, control::BlockLayout layout,
                        ChartMemberIds ids, SampledMemberIds sampledIds);

    // Sizes the plot buffers for the current spacing and X range (and frees them when the
    // size changes).
    virtual void resizeSampleBuffers() = 0;

    // The index check and the given values of UpdatePlot: the plot to append to, or null.
    CPlot* acceptUpdate(std::int16_t index, std::int32_t n, std::span<const float> values);
    // Gives the plot a sample buffer (yBuffer) of `length` values and no xBuffer; the values
    // are zero. False, with message 114 reported, when it cannot be allocated.
    bool ensureSampleBuffer(CPlot& plot, std::int32_t length);
    // Frees every plot's buffers.
    void freeSampleBuffers();

    // The X scale's rules, before a change is stored: the control's own corrections
    // (normalizeXScale) and a range no shorter than XSpacing. A change that cannot keep them
    // is refused (message 104 or 115) and changes nothing.
    int reviewScaleChange(automation::Dispatch* source,
                          objects::LinearScaleState& proposed) override;
    // After a load or reset, and after each change of the X scale: the X scale corrected
    // quietly (a stored one that cannot be corrected becomes the default scale), a spacing
    // beyond the X range becomes a tenth of the range (the bound property is reported), the
    // buffers are sized to both.
    void applyXAxisRules();
    // The control's own corrections of an X scale state: kMessageAccepted, or the message of
    // the refusal when the state cannot be corrected.
    virtual objects::ObjectMessage normalizeXScale(objects::LinearScaleState& state) const = 0;
    void onAxisChanged(CAxis& axis, int code) override;

    // "XSpacing" (default a tenth of the X range). Stored data that is not a positive number
    // is refused.
    void exchangeXSpacing(persist::PropertyExchange& px);
    // The reset values the two charts share (grids stay off).
    void resetSampledChart();
    // The spacing replaced without the setter's checks and reports (load corrections).
    void correctXSpacing(float spacing) { xSpacing_ = spacing; }

    // Data: the last value written and the value read back.
    void setStoredData(const automation::Variant& value) { storedData_ = value; }
    void setDataReadBack(const automation::Variant& value) { dataReadBack_ = value; }
    bool runInProgress() const { return block().running(); }

    // --- block run ---
    void runBlock() override;
    void doBlockWork() override;
    void fireBlockOutputs() override;
    // A run's step before the rows are appended (the Scope fits its X range to them).
    virtual void beforeRunUpdates() {}

private:
    SampledMemberIds sampledIds_;
    float xSpacing_ = 0.0f;
    automation::Variant storedData_;
    automation::Variant dataReadBack_;
};

} // namespace korvex::charts
