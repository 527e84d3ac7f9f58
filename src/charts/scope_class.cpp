// The Scope's entry in the module's class list and its types in the type library.
#include "charts/chart_objects_typelib.h"
#include "charts/scope.h"
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"

namespace korvex::charts {

// Needs no Scope object, as both tables come from static functions.
void CScopeCtrl::registerTypes(automation::TypeLibrary& library) {
    registerChartObjectTypes(library);
    automation::CoclassInfo coclass;
    coclass.name = "Scope";
    coclass.help = "Korvex Scope Control";
    // The dispatch and source names repeat those given in scopeInterface() and scopeEvents();
    // renaming an interface means changing both places.
    coclass.defaultInterface = "_DualScope";
    coclass.dispatchInterface = "_DScope";
    coclass.sourceInterface = "_DScopeEvents";
    // coclass is moved from here and must not be read afterwards.
    library.addAutomationClass(scopeInterface(), "_DualScope", "Dual interface for CScope",
                               &scopeEvents(), std::move(coclass));
}

namespace {

// Built during static initialization, whereas create runs later, making a new Scope on each call.
// userTypeNameId repeats the value in scopeClass().
const registry::ClassRegistration kScopeRegistration{{
    .progId = "KORVEX.ScopeCtrl.1",
    .className = "CScopeCtrl",
    .order = 10,
    .userTypeNameId = 10,
    .bitmapId = 237,
    .insertable = true,
    .miscStatus = registry::kMiscStatusControl,
    .create =
        [] { return automation::Ref<control::ControlBase>(automation::makeRef<CScopeCtrl>()); },
    .registerTypes = &CScopeCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::charts
