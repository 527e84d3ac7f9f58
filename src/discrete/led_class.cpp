// The Led's entry in the module's class list and its types in the type library.
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "discrete/led.h"

namespace korvex::discrete {

// The label object's types enter the library before the Led's own class does. The coclass record
// is moved into the last call, so nothing may read it afterwards.
void CLedCtrl::registerTypes(automation::TypeLibrary& library) {
    objects::CLabel::registerTypes(library);
    automation::CoclassInfo coclass;
    coclass.name = "Led";
    coclass.help = "Korvex Led Control";
    coclass.defaultInterface = "_DualLed";
    coclass.dispatchInterface = "_DLed";
    coclass.sourceInterface = "_DLedEvents";
    library.addAutomationClass(ledInterface(), "_DualLed", "Dual interface for CLed", &ledEvents(),
                               std::move(coclass));
}

namespace {

// No code here refers to this constant by name; constructing it at static initialization is what
// makes the entry. The factory returns the new control as a reference to its base class, so
// callers need no knowledge of the Led type.
const registry::ClassRegistration kLedRegistration{{
    .progId = "KORVEX.LedCtrl",
    .className = "CLedCtrl",
    .order = 1,
    .userTypeNameId = 1,
    .bitmapId = 1,
    .insertable = true,
    .miscStatus = registry::kMiscStatusControl,
    .create = [] { return automation::Ref<control::ControlBase>(automation::makeRef<CLedCtrl>()); },
    .registerTypes = &CLedCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::discrete
