// The FFT block's entry in the module's class list and its types in the type library.
#include "analysis/fft_ctrl.h"
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "resources/signal_pictures.h"

namespace korvex::analysis {

// The dispatch and event interface names must match those given to MemberTable and EventTable in
// fftInterface and fftEvents. Both descriptors are function-local statics, so the references
// passed on outlive this call.
void CFFTCtrl::registerTypes(automation::TypeLibrary& library) {
    automation::CoclassInfo coclass;
    coclass.name = "FFT";
    coclass.help = "FFT Control";
    coclass.defaultInterface = "_DualFFT";
    coclass.dispatchInterface = "_DFFT";
    coclass.sourceInterface = "_DFFTEvents";
    library.addAutomationClass(fftInterface(), "_DualFFT", "Dual interface for CFFT", &fftEvents(),
                               std::move(coclass));
}

namespace {

// The factory returns the control as a ControlBase reference, so code that creates it needs no
// knowledge of CFFTCtrl.
const registry::ClassRegistration kFftRegistration{{
    .progId = "KVX.FFTCtrl.1",
    .className = "CFFTCtrl",
    .order = 13,
    .userTypeNameId = 223,
    .bitmapId = resources::kBitmapFft,
    .insertable = false,
    .miscStatus = registry::kMiscStatusInvisibleAtRuntime,
    .create = [] { return automation::Ref<control::ControlBase>(automation::makeRef<CFFTCtrl>()); },
    .registerTypes = &CFFTCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::analysis
