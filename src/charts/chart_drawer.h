#pragma once
// CChartDrawer: how the chart controls draw themselves. It holds the control's axes and plots
// and the plot rectangle, lays the plot rectangle out from the sizes of the axis labels, and
// draws the Y axes, the X axis, the plot background and the grid lines. Each control supplies
// the drawing of its traces (DrawTraces) and may replace DrawXAxis.
//
// A paint runs, on one off-screen bitmap: DrawYAxes(area), DrawXAxis(area) and
// DrawTraces(plotRect()); DrawTraces of a full repaint starts with DrawPlotArea. Every drawing
// step creates its pens and brushes itself and leaves the surface's state as it found it.

#include "charts/axis.h"
#include "charts/plot.h"
#include "core/gfx/color.h"
#include "core/gfx/geometry.h"

#include <array>

namespace korvex::gfx {
class Surface;
}

namespace korvex::charts {

class CChartDrawer {
public:
    virtual ~CChartDrawer() = default;

    // Lays plotRect() out inside `area` and draws the visible Y axes, left and right of it.
    virtual void DrawYAxes(gfx::Surface& surface, const gfx::Rect& area);
    // Draws the X axis above and below plotRect() (labels against area's top and bottom).
    virtual void DrawXAxis(gfx::Surface& surface, const gfx::Rect& area);
    // Draws the traces into `rect`; each control has its own.
    virtual void DrawTraces(gfx::Surface& surface, const gfx::Rect& rect) = 0;
    // Fills `rect` with the plot background and draws the grid lines of the visible axes.
    virtual void DrawPlotArea(gfx::Surface& surface, const gfx::Rect& rect);

    const gfx::Rect& plotRect() const { return plotRect_; }
    gfx::OleColor plotBackground() const { return plotBackground_; }

    CAxis* yAxis(int index) const { return yAxes_[static_cast<std::size_t>(index)].get(); }
    CAxis* xAxis() const { return xAxis_.get(); }
    CPlot* plot(int index) const { return plots_[static_cast<std::size_t>(index)].get(); }

protected:
    // The Y axis a plot is scaled against (its index is always 0-7).
    CAxis& axisOf(const CPlot& plot) const { return *yAxis(plot.yAxisIndex()); }

    std::array<Ref<CAxis>, kYAxisCount> yAxes_;
    Ref<CAxis> xAxis_;
    std::array<Ref<CPlot>, kPlotCount> plots_;
    gfx::Rect plotRect_;
    gfx::OleColor plotBackground_ = 0;

private:
    // Step 2 of the layout: room above and below for the labels.
    void layOutVerticalMargins(const gfx::Rect& area);
    // One visible Y axis; false when the axes have used up the width (no further axis).
    bool drawYAxis(gfx::Surface& surface, const gfx::Rect& area, const CAxis& axis);
    void drawXMinorGrid(gfx::Surface& surface, const gfx::Rect& rect) const;
    void drawXMajorGrid(gfx::Surface& surface, const gfx::Rect& rect) const;
    void drawYGrid(gfx::Surface& surface, const gfx::Rect& rect, const CAxis& axis) const;
};

} // namespace korvex::charts
