// The ThreeDframe's entry in the module's class list and its types in the type library.
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "discrete/three_d_frame.h"

namespace korvex::discrete {

// These are the same tables that interfaceInfo and eventInfo return, so the library describes what
// the control dispatches at run time. The dispatch and source names repeat the names given in
// those tables and must change with them.
void CThreeDframeCtrl::registerTypes(automation::TypeLibrary& library) {
    automation::CoclassInfo coclass;
    coclass.name = "ThreeDframe";
    coclass.help = "Korvex ThreeDframe Control";
    coclass.defaultInterface = "_DualThreeDframe";
    coclass.dispatchInterface = "_DThreeDframe";
    coclass.sourceInterface = "_DThreeDframeEvents";
    library.addAutomationClass(frameInterface(), "_DualThreeDframe", "Dual interface for CThreeDframe",
                               &frameEvents(), std::move(coclass));
}

namespace {

// The user type name id repeats the 2 in frameClass and must stay equal to it. The simple-frame
// status is what lets a container place other controls inside this one.
const registry::ClassRegistration kThreeDframeRegistration{{
    .progId = "KORVEX.ThreeDframeCtrl",
    .className = "CThreeDframeCtrl",
    .order = 2,
    .userTypeNameId = 2,
    .bitmapId = 2,
    .insertable = true,
    .miscStatus = registry::kMiscStatusSimpleFrame,
    .create =
        [] { return automation::Ref<control::ControlBase>(automation::makeRef<CThreeDframeCtrl>()); },
    .registerTypes = &CThreeDframeCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::discrete
