// The Knob's entry in the module's class list and its types in the type library.
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "gauges/knob.h"
#include "objects/objects_typelib.h"

namespace korvex::gauges {

// The interface names must match those given in knobInterface and knobEvents, and "_DualKnob" must
// be the same in the coclass and in the call below, or the coclass would name an interface the
// library does not hold.
void CKnobCtrl::registerTypes(automation::TypeLibrary& library) {
    objects::registerScaleObjectTypes(library);
    automation::CoclassInfo coclass;
    coclass.name = "Knob";
    coclass.help = "Knob Control";
    coclass.defaultInterface = "_DualKnob";
    coclass.dispatchInterface = "_DKnob";
    coclass.sourceInterface = "_DKnobEvents";
    library.addAutomationClass(knobInterface(), "_DualKnob", "Dual interface for CKnob",
                               &knobEvents(), std::move(coclass));
}

namespace {

// The create function returns the new knob as a ControlBase reference, so its caller needs no
// knowledge of CKnobCtrl. The userTypeNameId repeats the 4 in knobClass.
const registry::ClassRegistration kKnobRegistration{{
    .progId = "KORVEX.KnobCtrl",
    .className = "CKnobCtrl",
    .order = 4,
    .userTypeNameId = 4,
    .bitmapId = 4,
    .insertable = true,
    .miscStatus = registry::kMiscStatusControl,
    .create =
        [] { return automation::Ref<control::ControlBase>(automation::makeRef<CKnobCtrl>()); },
    .registerTypes = &CKnobCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::gauges
