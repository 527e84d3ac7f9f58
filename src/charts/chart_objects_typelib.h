#pragma once
// Registers the chart objects in the type library: IAxis/_DualAxis, IPlot/_DualPlot, their
// non-creatable classes, the AXIS_POS enumeration, and the scale objects an axis holds.

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::charts {

void registerChartObjectTypes(automation::TypeLibrary& library);

} // namespace korvex::charts
