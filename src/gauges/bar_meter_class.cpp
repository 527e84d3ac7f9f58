// The BarMeter's entry in the module's class list and its types in the type library.
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "gauges/bar_meter.h"
#include "objects/objects_typelib.h"

namespace korvex::gauges {

// Reached through the function pointer in the registration below. The scale objects' types go in
// before the control's own, and the coclass must be filled in completely before it is moved into
// the last call.
void CBarMeterCtrl::registerTypes(automation::TypeLibrary& library) {
    objects::registerScaleObjectTypes(library);
    automation::CoclassInfo coclass;
    coclass.name = "BarMeter";
    coclass.help = "BarMeter Control";
    coclass.defaultInterface = "_DualBarMeter";
    coclass.dispatchInterface = "_DBarMeter";
    coclass.sourceInterface = "_DBarMeterEvents";
    library.addAutomationClass(barMeterInterface(), "_DualBarMeter", "Dual interface for CBarMeter",
                               &barMeterEvents(), std::move(coclass));
}

namespace {

// Nothing refers to this object by name: constructing it during static initialization is what
// makes the entry. The create function returns a new control on each call.
const registry::ClassRegistration kBarMeterRegistration{{
    .progId = "KORVEX.BarMeterCtrl",
    .className = "CBarMeterCtrl",
    .order = 6,
    .userTypeNameId = 6,
    .bitmapId = 6,
    .insertable = true,
    .miscStatus = registry::kMiscStatusControl,
    .create =
        [] { return automation::Ref<control::ControlBase>(automation::makeRef<CBarMeterCtrl>()); },
    .registerTypes = &CBarMeterCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::gauges
