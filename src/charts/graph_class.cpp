// The Graph's entry in the module's class list and its types in the type library.
#include "charts/chart_objects_typelib.h"
#include "charts/graph.h"
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"

namespace korvex::charts {

void CGraphCtrl::registerTypes(automation::TypeLibrary& library) {
    // The axis and plot types that the Graph's members hand out go into the library ahead of the
    // Graph's own entry.
    registerChartObjectTypes(library);
    automation::CoclassInfo coclass;
    coclass.name = "Graph";
    coclass.help = "Korvex Graph Control";
    coclass.defaultInterface = "_DualGraph";
    // This name and the event name below repeat those given in graphInterface and graphEvents, and
    // have to stay equal to them.
    coclass.dispatchInterface = "_DGraph";
    coclass.sourceInterface = "_DGraphEvents";
    library.addAutomationClass(graphInterface(), "_DualGraph", "Dual interface for CGraph",
                               &graphEvents(), std::move(coclass));
}

namespace {

// Nothing refers to this object by name; constructing it at namespace scope, when the module is
// initialised, is what enters the class.
const registry::ClassRegistration kGraphRegistration{{
    .progId = "KORVEX.GraphCtrl.1",
    .className = "CGraphCtrl",
    .order = 9,
    .userTypeNameId = 9,
    .bitmapId = 236,
    .insertable = true,
    .miscStatus = registry::kMiscStatusControl,
    .create =
        [] { return automation::Ref<control::ControlBase>(automation::makeRef<CGraphCtrl>()); },
    .registerTypes = &CGraphCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::charts
