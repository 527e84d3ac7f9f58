// The signal generator's entry in the module's class list and its types in the type library.
#include "analysis/signal_generator_ctrl.h"
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"

namespace korvex::analysis {

// The names and numbers repeat the SignalWaveform enumeration by hand, so a new waveform has to be
// added in both places.
void CSignalGeneratorCtrl::registerTypes(automation::TypeLibrary& library) {
    library.addEnumeration({"SIGNAL_WAVEFORM",
                            "Waveforms of the signal generator",
                            {{"SIGNAL_WAVEFORM_SINE", 0, "Sine wave"},
                             {"SIGNAL_WAVEFORM_SQUARE", 1, "Square wave"},
                             {"SIGNAL_WAVEFORM_TRIANGLE", 2, "Triangle wave"},
                             {"SIGNAL_WAVEFORM_SAWTOOTH", 3, "Sawtooth wave"},
                             {"SIGNAL_WAVEFORM_NOISE", 4, "Uniform white noise"}}});
    automation::CoclassInfo coclass;
    coclass.name = "SignalGenerator";
    coclass.help = "SignalGenerator Control";
    // These names link the class to its interfaces as text: the dispatch and source names must
    // equal those given to the member and event tables, and the dual name the one passed to
    // addAutomationClass.
    coclass.defaultInterface = "_DualSignalGenerator";
    coclass.dispatchInterface = "_DSignalGenerator";
    coclass.sourceInterface = "_DSignalGeneratorEvents";
    library.addAutomationClass(generatorInterface(), "_DualSignalGenerator",
                               "Dual interface for CSignalGenerator", &generatorEvents(),
                               std::move(coclass));
}

namespace {

// A namespace-scope object, so it is constructed during static initialisation without an explicit
// call. Its userTypeNameId repeats the 225 in generatorClass.
const registry::ClassRegistration kSignalGeneratorRegistration{{
    .progId = CSignalGeneratorCtrl::kProgId,
    .className = "CSignalGeneratorCtrl",
    .order = 15,
    .userTypeNameId = 225,
    .bitmapId = 0,
    .insertable = true,
    .miscStatus = registry::kMiscStatusIconic,
    .create =
        [] {
            // Converting to a base reference lets callers create the control without knowing its
            // concrete class.
            return automation::Ref<control::ControlBase>(
                automation::makeRef<CSignalGeneratorCtrl>());
        },
    .registerTypes = &CSignalGeneratorCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::analysis
