/*
 * Describes the scale, tick and pointer objects to the automation type library. A namespace-scope
 * contribution object holds the address of registerScaleObjectTypes, which hands each class's
 * interface table and plain name to one helper. That helper derives the dual interface name, fills
 * in the coclass entry and adds both to the library.
 */
#include "objects/objects_typelib.h"

#include "core/automation/typelib.h"
#include "objects/circular_scale.h"
#include "objects/linear_scale.h"
#include "objects/major_tick.h"
#include "objects/minor_tick.h"
#include "objects/pointer.h"

namespace korvex::objects {

namespace {

// Class CLinearScale: interfaces ILinearScale and _DualLinearScale, coclass LinearScale.
void registerSubObject(automation::TypeLibrary& library, const automation::InterfaceInfo& info,
                       const std::string& className) {
    // For "Pointer" this gives "_DualPointer". The same string names the dual interface and the
    // coclass's default interface, so the two cannot drift apart.
    const std::string dual = "_Dual" + className;
    automation::CoclassInfo coclass;
    coclass.name = className;
    coclass.help = info.help();
    coclass.defaultInterface = dual;
    coclass.dispatchInterface = info.name();
    coclass.control = false;
    coclass.noncreatable = true;
    library.addAutomationClass(info, dual, "Dual interface for C" + className, nullptr,
                               std::move(coclass));
}

} // namespace

void registerScaleObjectTypes(automation::TypeLibrary& library) {
    registerSubObject(library, CLinearScale::linearScaleInterface(), "LinearScale");
    registerSubObject(library, CCircularScale::circularScaleInterface(), "CircularScale");
    registerSubObject(library, CMajorTick::majorTickInterface(), "MajorTick");
    registerSubObject(library, CMinorTick::minorTickInterface(), "MinorTick");
    registerSubObject(library, CPointer::pointerInterface(), "Pointer");
}

} // namespace korvex::objects

namespace korvex::objects {
namespace {
const automation::TypeLibraryContribution kScaleObjectTypes(&registerScaleObjectTypes);
} // namespace
} // namespace korvex::objects
