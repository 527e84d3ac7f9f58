/*
 * Adds the types of the chart sub-objects to a control's type library: the scale object types,
 * then the axis and plot classes, then the axis position constants. Both classes go through one
 * helper that derives their interface names from the class name.
 */
#include "charts/chart_objects_typelib.h"

#include "charts/axis.h"
#include "charts/plot.h"
#include "core/automation/typelib.h"
#include "objects/objects_typelib.h"

namespace korvex::charts {

namespace {

void registerSubObject(automation::TypeLibrary& library, const automation::InterfaceInfo& info,
                       const std::string& className) {
    automation::CoclassInfo coclass;
    coclass.name = className;
    coclass.help = info.help();
    coclass.defaultInterface = "_Dual" + className;
    coclass.dispatchInterface = info.name();
    coclass.control = false;
    // Hosts cannot create these objects themselves; they get them from a chart.
    coclass.noncreatable = true;
    library.addAutomationClass(info, "_Dual" + className, "Dual interface for C" + className,
                               nullptr, std::move(coclass));
}

} // namespace

void registerChartObjectTypes(automation::TypeLibrary& library) {
    objects::registerScaleObjectTypes(library);
    registerSubObject(library, CAxis::axisInterface(), "Axis");
    registerSubObject(library, CPlot::plotInterface(), "Plot");
    // Values repeat on purpose: 1 is top or left and 2 is bottom or right, so a number names a
    // side only together with the axis's direction.
    library.addEnumeration({"AXIS_POS",
                            "Axis positions relative to the plot rectangle",
                            {{"AXIS_POS_TOP", 1, "Top"},
                             {"AXIS_POS_BOTTOM", 2, "Bottom"},
                             {"AXIS_POS_LEFT", 1, "Left"},
                             {"AXIS_POS_RIGHT", 2, "Right"}}});
}

} // namespace korvex::charts
