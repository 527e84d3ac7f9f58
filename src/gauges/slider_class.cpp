// The Slider's entry in the module's class list and its types in the type library.
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "gauges/slider.h"
#include "objects/objects_typelib.h"

namespace korvex::gauges {

// The interface names are repeated as text and must match: "_Dslider" and "_DsliderEvents" are the
// names given in sliderInterface() and sliderEvents(), and "_DualSlider" is passed again below.
void CsliderCtrl::registerTypes(automation::TypeLibrary& library) {
    objects::registerScaleObjectTypes(library);
    automation::CoclassInfo coclass;
    coclass.name = "slider";
    coclass.help = "Slider Control";
    coclass.defaultInterface = "_DualSlider";
    coclass.dispatchInterface = "_Dslider";
    coclass.sourceInterface = "_DsliderEvents";
    library.addAutomationClass(sliderInterface(), "_DualSlider", "Dual interface for CSlider",
                               &sliderEvents(), std::move(coclass));
}

namespace {

// Each call of `create` makes a new slider and returns it as a reference to its control base. The
// userTypeNameId 7 is a separate literal from the one in sliderClass(), so changing one does not
// change the other.
const registry::ClassRegistration kSliderRegistration{{
    .progId = "KORVEX.sliderCtrl",
    .className = "CsliderCtrl",
    .order = 7,
    .userTypeNameId = 7,
    .bitmapId = 7,
    .insertable = true,
    .miscStatus = registry::kMiscStatusControl,
    .create =
        [] { return automation::Ref<control::ControlBase>(automation::makeRef<CsliderCtrl>()); },
    .registerTypes = &CsliderCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::gauges
