// The AnalogMeter's entry in the module's class list and its types in the type library.
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "gauges/analog_meter.h"
#include "objects/objects_typelib.h"

namespace korvex::gauges {

// The scale object types are registered ahead of the meter, whose members hand out scale, tick and
// pointer objects. The dual interface is built from the same member table that the running control
// uses, so the library and the control cannot drift apart.
void CAnalogMeterCtrl::registerTypes(automation::TypeLibrary& library) {
    objects::registerScaleObjectTypes(library);
    automation::CoclassInfo coclass;
    coclass.name = "AnalogMeter";
    coclass.help = "AnalogMeter Control";
    coclass.defaultInterface = "_DualAnalogMeter";
    coclass.dispatchInterface = "_DAnalogMeter";
    coclass.sourceInterface = "_DAnalogMeterEvents";
    library.addAutomationClass(analogMeterInterface(), "_DualAnalogMeter",
                               "Dual interface for CAnalogMeter", &analogMeterEvents(),
                               std::move(coclass));
}

namespace {

// Constructed during static initialisation. Its userTypeNameId repeats the 5 given in
// analogMeterClass, so the two must be changed together.
const registry::ClassRegistration kAnalogMeterRegistration{{
    .progId = "KORVEX.AnalogMeterCtrl",
    .className = "CAnalogMeterCtrl",
    .order = 5,
    .userTypeNameId = 5,
    .bitmapId = 5,
    .insertable = true,
    .miscStatus = registry::kMiscStatusControl,
    .create =
        [] {
            // The new meter is converted to a ControlBase reference, so the class table needs no
            // knowledge of the concrete type.
            return automation::Ref<control::ControlBase>(automation::makeRef<CAnalogMeterCtrl>());
        },
    .registerTypes = &CAnalogMeterCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::gauges
