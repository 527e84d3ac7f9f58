// The ToggleSwitch's entry in the module's class list and its types in the type library.
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "discrete/toggle_switch.h"

namespace korvex::discrete {

// The CLabel types go in ahead of the switch's own class, whose on and off labels are CLabel
// objects. The interface names in the coclass have to match those given to addAutomationClass.
void CToggleSwCtrl::registerTypes(automation::TypeLibrary& library) {
    objects::CLabel::registerTypes(library);
    automation::CoclassInfo coclass;
    coclass.name = "ToggleSwitch";
    coclass.help = "Korvex ToggleSwitch Control";
    coclass.defaultInterface = "_DualToggleSwitch";
    coclass.dispatchInterface = "_DToggleSwitch";
    coclass.sourceInterface = "_DToggleSwitchEvents";
    library.addAutomationClass(toggleSwitchInterface(), "_DualToggleSwitch",
                               "Dual interface for CToggleSwitch", &toggleSwitchEvents(),
                               std::move(coclass));
}

namespace {

// A namespace-scope constant, so the entry is constructed during static initialisation and no call
// is needed here. The create function gives each caller a new switch, held as a ControlBase
// reference.
const registry::ClassRegistration kToggleSwitchRegistration{{
    .progId = "KORVEX.ToggleSwitchCtrl",
    .className = "CToggleSwCtrl",
    .order = 3,
    .userTypeNameId = 3,
    .bitmapId = 3,
    .insertable = true,
    .miscStatus = registry::kMiscStatusControl,
    .create =
        [] { return automation::Ref<control::ControlBase>(automation::makeRef<CToggleSwCtrl>()); },
    .registerTypes = &CToggleSwCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::discrete
