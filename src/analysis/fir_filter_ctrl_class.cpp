// The FIRFilter's entry in the module's class list and its types in the type library.
#include "analysis/fir_filter_ctrl.h"
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "resources/signal_pictures.h"

namespace korvex::analysis {

void CFIRFilterCtrl::registerTypes(automation::TypeLibrary& library) {
    // These values are what clients pass to Type, so they must agree with the constants setType
    // tests and with the order of the strings in predefinedValues.
    library.addEnumeration({"FIR_FILTER_TYPE",
                            "Types of FIR filter",
                            {{"FIR_FILTER_LOW_PASS", 0, "Low pass FIR filter"},
                             {"FIR_FILTER_HIGH_PASS", 1, "High pass FIR filter"},
                             {"FIR_FILTER_BAND_PASS", 2, "Band pass FIR filter"},
                             {"FIR_FILTER_BAND_STOP", 3, "Band stop FIR filter"}}});
    // The dispatch and event interface names repeat those given in firFilterInterface and
    // firFilterEvents, so a rename has to be made in both places.
    automation::CoclassInfo coclass;
    coclass.name = "FIRFilter";
    coclass.help = "FIRFilter Control";
    coclass.defaultInterface = "_DualFIRFilter";
    coclass.dispatchInterface = "_DFIRFilter";
    coclass.sourceInterface = "_DFIRFilterEvents";
    library.addAutomationClass(firFilterInterface(), "_DualFIRFilter",
                               "Dual interface for CFIRFilter", &firFilterEvents(),
                               std::move(coclass));
}

namespace {

// Constructed during static initialisation, so no code has to call for the registration. The
// create function runs later and makes a new control on each call, while registerTypes is passed
// as a plain pointer to the static member above.
const registry::ClassRegistration kFirFilterRegistration{{
    .progId = "KORVEX.FIRFilterCtrl",
    .className = "CFIRFilterCtrl",
    .order = 12,
    .userTypeNameId = 12,
    .bitmapId = resources::kBitmapFirFilter,
    .insertable = true,
    .miscStatus = registry::kMiscStatusIconic,
    .create =
        [] { return automation::Ref<control::ControlBase>(automation::makeRef<CFIRFilterCtrl>()); },
    .registerTypes = &CFIRFilterCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::analysis
