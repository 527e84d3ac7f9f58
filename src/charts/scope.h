#pragma once
// CScopeCtrl: up to thirty-two traces drawn the way an oscilloscope sweeps. Values stand
// XSpacing apart from the left edge of the plot rectangle; each batch is drawn on from where
// the previous one ended, over the picture already on the screen; a trace that reaches the
// right edge restarts at the left on a cleared plot rectangle, from the last value of the old
// sweep. The X axis always starts at 0 and is linear and not inverted.

#include "charts/sampled_chart.h"
#include "charts/scope_sweep.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::charts {

class CScopeCtrl : public SampledChartControl {
public:
    static constexpr DispId kDispXAxis = 1;
    static constexpr DispId kDispYAxis = 2;
    static constexpr DispId kDispPlotBackground = 3;
    static constexpr DispId kDispPlot = 4;
    static constexpr DispId kDispUpdatePlot = 5;
    static constexpr DispId kDispDrawPlots = 6;
    static constexpr DispId kDispXSpacing = 7;
    static constexpr DispId kDispControlIn = 8;
    static constexpr DispId kDispYMin = 13;
    static constexpr DispId kDispYMax = 14;
    static constexpr DispId kDispLowAlarm = 15;
    static constexpr DispId kDispHighAlarm = 16;
    static constexpr DispId kDispYIndex = 17;
    static constexpr DispId kDispHorizontalSpacing = 18;
    static constexpr DispId kDispData = 19;
    static constexpr DispId kDispCursors = 20;

    static const control::ControlClass& scopeClass();

    CScopeCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& scopeInterface();
    static const automation::EventInterfaceInfo& scopeEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- members (dual interface) ---
    bool updatePlot(std::int16_t index, std::int32_t n, std::span<const float> values) override;
    // Draws what was appended since the last call (all of it after a restarted sweep).
    void DrawPlots() override;
    void setData(const automation::Variant& value);

    std::vector<std::string> propertyPages() const override;
    const ScopeSweep& sweep() const { return sweep_; }

    void DrawTraces(gfx::Surface& surface, const gfx::Rect& rect) override;

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    void onReset() override;
    // Linear, not inverted, from 0.
    objects::ObjectMessage normalizeXScale(objects::LinearScaleState& state) const override;
    void resizeSampleBuffers() override;
    void beforeRunUpdates() override;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    // The sweep position under the mouse.
    CursorMeasurement measureCursor(gfx::Point point, bool buttonDown) override;

private:
    void drawSweep(gfx::Surface& surface, const gfx::Rect& rect, const CPlot& plot,
                   std::int32_t start, double step, bool examine);

    ScopeSweep sweep_;
};

} // namespace korvex::charts
