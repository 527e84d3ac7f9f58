// The SCPI instrument block's entry in the module's class list and its types in the type library.
#include "core/registry/class_table.h"
#include "io/io_typelib.h"
#include "io/scpi_instrument_ctrl.h"

namespace korvex::io {

void CScpiInstrumentCtrl::registerTypes(automation::TypeLibrary& library) {
    registerIoClass(library, "ScpiInstrument", instrumentInterface(), instrumentEvents());
}

namespace {

const registry::ClassRegistration kScpiInstrumentRegistration{{
    .progId = CScpiInstrumentCtrl::kProgId,
    .className = "CScpiInstrumentCtrl",
    .order = 44,
    .userTypeNameId = 244,
    .bitmapId = 0,
    .insertable = true,
    .miscStatus = registry::kMiscStatusIconic,
    .create =
        [] {
            return automation::Ref<control::ControlBase>(
                automation::makeRef<CScpiInstrumentCtrl>());
        },
    .registerTypes = &CScpiInstrumentCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::io
