// The StripChart's entry in the module's class list and its types in the type library.
#include "charts/chart_objects_typelib.h"
#include "charts/strip_chart.h"
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"

namespace korvex::charts {

// The chart object types go in before the StripChart's own interface is added. The coclass is
// filled locally and moved into the last call, so it must not be read after it.
void CStripChartCtrl::registerTypes(automation::TypeLibrary& library) {
    registerChartObjectTypes(library);
    automation::CoclassInfo coclass;
    coclass.name = "StripChart";
    coclass.help = "Korvex StripChart Control";
    coclass.defaultInterface = "_DualStripChart";
    coclass.dispatchInterface = "_DStripChart";
    coclass.sourceInterface = "_DStripChartEvents";
    library.addAutomationClass(stripChartInterface(), "_DualStripChart",
                               "Dual interface for CStripChart", &stripChartEvents(),
                               std::move(coclass));
}

namespace {

// A namespace-scope object, built during static initialisation; its initialisers must not rely on
// objects of other source files. The two callbacks are only stored here, not run.
const registry::ClassRegistration kStripChartRegistration{{
    .progId = "KORVEX.StripChartCtrl.1",
    .className = "CStripChartCtrl",
    .order = 11,
    .userTypeNameId = 11,
    .bitmapId = 238,
    .insertable = true,
    .miscStatus = registry::kMiscStatusControl,
    .create =
        [] {
            // The explicit conversion gives the lambda the base-class reference as its return
            // type.
            return automation::Ref<control::ControlBase>(automation::makeRef<CStripChartCtrl>());
        },
    .registerTypes = &CStripChartCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::charts
