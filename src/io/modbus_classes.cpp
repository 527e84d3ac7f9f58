// The Modbus blocks' entries in the module's class list and their types in the type library.
#include "core/registry/class_table.h"
#include "io/io_typelib.h"
#include "io/modbus_poller_ctrl.h"
#include "io/modbus_writer_ctrl.h"

namespace korvex::io {

// The bare name is the root of the published interface names, so changing it renames the coclass
// and its three interfaces for clients. It is separate from kProgId, which the registration below
// uses.
void CModbusPollerCtrl::registerTypes(automation::TypeLibrary& library) {
    registerIoClass(library, "ModbusPoller", pollerInterface(), pollerEvents());
}

void CModbusWriterCtrl::registerTypes(automation::TypeLibrary& library) {
    registerIoClass(library, "ModbusWriter", writerInterface(), writerEvents());
}

namespace {

// Designated initializers must follow the order in which the fields are declared, so a new field
// goes in at its declared place, not simply at the end.
const registry::ClassRegistration kModbusPollerRegistration{{
    .progId = CModbusPollerCtrl::kProgId,
    .className = "CModbusPollerCtrl",
    .order = 42,
    .userTypeNameId = 242,
    .bitmapId = 0,
    .insertable = true,
    .miscStatus = registry::kMiscStatusIconic,
    .create =
        [] {
            // The new control is handed out as a ControlBase reference, so whoever calls create
            // needs no knowledge of the concrete class.
            return automation::Ref<control::ControlBase>(automation::makeRef<CModbusPollerCtrl>());
        },
    .registerTypes = &CModbusPollerCtrl::registerTypes,
}};

// Has the same shape as the poller's entry, but its own order and type name id (43 and 243 against
// 42 and 242); a copied entry needs new ones.
const registry::ClassRegistration kModbusWriterRegistration{{
    .progId = CModbusWriterCtrl::kProgId,
    .className = "CModbusWriterCtrl",
    .order = 43,
    .userTypeNameId = 243,
    .bitmapId = 0,
    .insertable = true,
    .miscStatus = registry::kMiscStatusIconic,
    .create =
        [] {
            return automation::Ref<control::ControlBase>(automation::makeRef<CModbusWriterCtrl>());
        },
    .registerTypes = &CModbusWriterCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::io
