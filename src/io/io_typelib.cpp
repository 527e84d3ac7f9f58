/*
 * Describes the I/O blocks to the type library. A block class calls registerIoClass with its bare
 * name; that call adds the shared enumerations first, then derives the interface names from the
 * one name and adds the interfaces together with the coclass that refers to them. The enumeration
 * values are plain numbers that clients pass to and read from the blocks' short properties, so
 * they have to stay in step with the C++ enums behind those properties.
 */
#include "io/io_typelib.h"

namespace korvex::io {

void registerIoEnumerations(automation::TypeLibrary& library) {
    // IoBlockControl::state() returns a LinkState cast to a short, so these numbers must equal
    // that enum's. The two lists are separate, and the compiler does not compare them.
    library.addEnumeration({"IO_LINK_STATE",
                            "States of an I/O block's connection",
                            {{"IO_LINK_IDLE", 0, "No connection (not started or disconnected)"},
                             {"IO_LINK_CONNECTING", 1, "First attempt under way"},
                             {"IO_LINK_CONNECTED", 2, "Connected"},
                             {"IO_LINK_RECONNECTING", 3, "Lost or unreachable; trying again"},
                             {"IO_LINK_REFUSED", 4, "The peer refused the connection"}}});
    // Same numbers as Delivery. With A, B and C queued, 0 takes C and counts two as skipped, 1
    // takes A and leaves B and C waiting, and 2 takes one item holding the samples of A, B and C
    // in that order.
    library.addEnumeration({"IO_DELIVERY",
                            "What an input block's run takes from its queue",
                            {{"IO_DELIVERY_LATEST", 0, "The newest item; older ones skipped"},
                             {"IO_DELIVERY_EACH", 1, "The oldest item, one per run"},
                             {"IO_DELIVERY_ALL", 2, "Every queued item joined into one array"}}});
    library.addEnumeration({"MQTT_PAYLOAD_FORMAT",
                            "Payload formats of the MQTT blocks",
                            {{"MQTT_PAYLOAD_JSON", 0, "A JSON number or a flat array of numbers"},
                             {"MQTT_PAYLOAD_FLOAT32", 1, "Little-endian 32-bit floats"},
                             {"MQTT_PAYLOAD_FLOAT64", 2, "Little-endian 64-bit floats"}}});
    library.addEnumeration({"MODBUS_TABLE",
                            "Modbus data tables",
                            {{"MODBUS_HOLDING_REGISTERS", 0, "Holding registers (read/write)"},
                             {"MODBUS_INPUT_REGISTERS", 1, "Input registers (read only)"},
                             {"MODBUS_COILS", 2, "Coils (read/write bits)"},
                             {"MODBUS_DISCRETE_INPUTS", 3, "Discrete inputs (read-only bits)"}}});
    // A register holding 0xFFFF is 65535 as type 0 and -1 as type 1. The Modbus blocks also store
    // this number under DataType, so renumbering would change what stored settings mean.
    library.addEnumeration({"MODBUS_DATA_TYPE",
                            "How Modbus registers make values",
                            {{"MODBUS_UINT16", 0, "One register, unsigned"},
                             {"MODBUS_INT16", 1, "One register, signed"},
                             {"MODBUS_UINT32", 2, "Two registers, unsigned"},
                             {"MODBUS_INT32", 3, "Two registers, signed"},
                             {"MODBUS_FLOAT32", 4, "Two registers, IEEE 754 single"}}});
    // The float 1.0 is 0x3F800000: order 0 expects 0x3F80 at the lower address and 0x0000 at the
    // next, order 1 the reverse.
    library.addEnumeration({"MODBUS_WORD_ORDER",
                            "Order of the two registers of a 32-bit value",
                            {{"MODBUS_HIGH_WORD_FIRST", 0, "High word at the lower address"},
                             {"MODBUS_LOW_WORD_FIRST", 1, "Low word at the lower address"}}});
    // The block's header gives a length in bytes, not an element type, so the type has to be set:
    // 8 bytes are two FLOAT32 or one FLOAT64.
    library.addEnumeration({"SCPI_BINARY_TYPE",
                            "Elements of an IEEE 488.2 definite-length block",
                            {{"SCPI_BINARY_FLOAT32", 0, "32-bit floats"},
                             {"SCPI_BINARY_FLOAT64", 1, "64-bit floats"},
                             {"SCPI_BINARY_INT8", 2, "Signed bytes"},
                             {"SCPI_BINARY_UINT8", 3, "Unsigned bytes"},
                             {"SCPI_BINARY_INT16", 4, "Signed 16-bit integers"},
                             {"SCPI_BINARY_UINT16", 5, "Unsigned 16-bit integers"},
                             {"SCPI_BINARY_INT32", 6, "Signed 32-bit integers"}}});
    library.addEnumeration({"SCPI_BYTE_ORDER",
                            "Byte order of the elements of an IEEE 488.2 block",
                            {{"SCPI_LITTLE_ENDIAN", 0, "Least significant byte first"},
                             {"SCPI_BIG_ENDIAN", 1, "Most significant byte first"}}});
}

void registerIoClass(automation::TypeLibrary& library, const std::string& name,
                     const automation::InterfaceInfo& dispatch,
                     const automation::EventInterfaceInfo& events) {
    registerIoEnumerations(library);
    automation::CoclassInfo coclass;
    coclass.name = name;
    coclass.help = name + " Control";
    // The coclass refers to its interfaces by name only. For "ModbusPoller" these are
    // "_DualModbusPoller", "_DModbusPoller" and "_DModbusPollerEvents"; the dual name must be the
    // same string that addAutomationClass gets below.
    coclass.defaultInterface = "_Dual" + name;
    coclass.dispatchInterface = "_D" + name;
    coclass.sourceInterface = "_D" + name + "Events";
    library.addAutomationClass(dispatch, "_Dual" + name, "Dual interface for C" + name, &events,
                               std::move(coclass));
}

} // namespace korvex::io
