#pragma once
// CGraphCtrl: up to thirty-two X-Y traces against one X axis and up to eight Y axes. A script
// copies each trace in with UpdatePlot and draws them with DrawPlots; a dataflow host writes
// XData and YData instead, and each run copies them into the plots, redraws, passes them on in
// OutputData and evaluates the alarm values. In design mode the Graph shows sample curves.

#include "charts/chart_control.h"

#include <random>
#include <span>
#include <vector>

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::charts {

class CGraphCtrl : public ChartControl {
public:
    static constexpr DispId kDispXAxis = 1;
    static constexpr DispId kDispYAxis = 2;
    static constexpr DispId kDispPlotBackground = 3;
    static constexpr DispId kDispPlot = 4;
    static constexpr DispId kDispUpdatePlot = 5;
    static constexpr DispId kDispDrawPlots = 6;
    static constexpr DispId kDispControlIn = 7;
    static constexpr DispId kDispXMin = 12;
    static constexpr DispId kDispXMax = 13;
    static constexpr DispId kDispYMin = 14;
    static constexpr DispId kDispYMax = 15;
    static constexpr DispId kDispLowAlarm = 16;
    static constexpr DispId kDispHighAlarm = 17;
    static constexpr DispId kDispYIndex = 18;
    static constexpr DispId kDispXData = 19;
    static constexpr DispId kDispYData = 20;
    static constexpr DispId kDispCursors = 21;
    static constexpr DispId kDispOutputData = 22;

    static constexpr int kSampleCurvePoints = 100;

    static const control::ControlClass& graphClass();

    CGraphCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& graphInterface();
    static const automation::EventInterfaceInfo& graphEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- members (dual interface) ---
    // Copies n points into plot `index` without drawing. False for n <= 0, a missing array or
    // a failed allocation; an index outside 0-31 is message 113, arrays shorter than n
    // message 219.
    bool updatePlot(std::int16_t index, std::int32_t n, std::span<const float> x,
                    std::span<const float> y);
    // UpdatePlot as a host calls it: each array a VARIANT (an array of numbers, or a number).
    bool updatePlotFromHost(std::int16_t index, std::int32_t n, const automation::Variant& x,
                            const automation::Variant& y);
    void DrawPlots() override;
    float xMin() const;
    void setXMin(float value);
    float xMax() const;
    void setXMax(float value);
    void setXData(const automation::Variant& value);
    void setYData(const automation::Variant& value);
    automation::Variant outputData() const { return outputData_; }

    std::vector<std::string> propertyPages() const override;
    const std::vector<float>& xValues() const { return xValues_; }

    void DrawTraces(gfx::Surface& surface, const gfx::Rect& rect) override;

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    void onReset() override;
    void onAxisChanged(CAxis& axis, int code) override;
    void onPlotChanged(CPlot& plot) override;
    // The segment of each visible trace that spans the X value under the mouse.
    CursorMeasurement measureCursor(gfx::Point point, bool buttonDown) override;

    void runBlock() override;
    void doBlockWork() override;
    void fireBlockOutputs() override;

private:
    bool designMode() const { return !ambientUserMode(); }
    // Random curves from the X scale's range on every visible plot; invisible plots are
    // emptied.
    void generateSampleCurves();
    void drawTrace(gfx::Surface& surface, const gfx::Rect& rect, const CPlot& plot, bool examine);
    void buildOutputData();

    std::vector<float> xValues_;
    automation::Variant outputData_;
    std::minstd_rand sampleRandom_;
};

} // namespace korvex::charts
