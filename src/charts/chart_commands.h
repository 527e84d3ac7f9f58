#pragma once
// Owner-notification ids of the chart objects, after those of the scale and indicator objects
// (objects/owner.h).

namespace korvex::charts {

enum ChartCommand : unsigned {
    kAxisChanged = 262,          // CAxis; code: the sub-object's command id, or 0 for the axis
    kPlotChanged = 263,          // CPlot
    kPlotAllocationFailed = 264, // CPlot: a point buffer could not be allocated
};

} // namespace korvex::charts
