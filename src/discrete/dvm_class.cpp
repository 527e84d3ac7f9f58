// The DVM's entry in the module's class list and its types in the type library.
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "discrete/dvm.h"

namespace korvex::discrete {

// The interface names tie the class entry to its tables by text: _DDVM and _DDVMEvents must match
// the names in dvmInterface and dvmEvents, and _DualDVM the argument below.
void CDVMCtrl::registerTypes(automation::TypeLibrary& library) {
    automation::CoclassInfo coclass;
    coclass.name = "DVM";
    coclass.help = "Korvex DVM Control";
    coclass.defaultInterface = "_DualDVM";
    coclass.dispatchInterface = "_DDVM";
    coclass.sourceInterface = "_DDVMEvents";
    library.addAutomationClass(dvmInterface(), "_DualDVM", "Dual interface for CDVM", &dvmEvents(),
                               std::move(coclass));
}

namespace {

// create returns a new reference-counted control on each call. The user type name id 8 repeats the
// one in dvmClass(), so change both together.
const registry::ClassRegistration kDvmRegistration{{
    .progId = "KORVEX.DVMCtrl",
    .className = "CDVMCtrl",
    .order = 8,
    .userTypeNameId = 8,
    .bitmapId = 8,
    .insertable = true,
    .miscStatus = registry::kMiscStatusControl,
    .create = [] { return automation::Ref<control::ControlBase>(automation::makeRef<CDVMCtrl>()); },
    .registerTypes = &CDVMCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::discrete
