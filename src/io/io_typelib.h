#pragma once
// The enumerations the I/O blocks share in the type library, and a helper that adds a block's
// interfaces and coclass.

#include "core/automation/typelib.h"

namespace korvex::io {

// IO_LINK_STATE, IO_DELIVERY, MQTT_PAYLOAD_FORMAT, MODBUS_TABLE, MODBUS_DATA_TYPE,
// MODBUS_WORD_ORDER, SCPI_BINARY_TYPE, SCPI_BYTE_ORDER (adding them twice is harmless).
void registerIoEnumerations(automation::TypeLibrary& library);

// "_D<name>", "_Dual<name>", "_D<name>Events" and the coclass "<name>".
void registerIoClass(automation::TypeLibrary& library, const std::string& name,
                     const automation::InterfaceInfo& dispatch,
                     const automation::EventInterfaceInfo& events);

} // namespace korvex::io
