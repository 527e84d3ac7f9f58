#pragma once
// What a Modbus block makes of registers and bits, and back: the pure part of the Modbus blocks
// (no network), shared by the poller, the writer and their fuzz target.
//
// Registers make values by DataType: one register per 16-bit value, two per 32-bit one, in
// WordOrder (high word at the lower address, or low word first); then value = raw * Scale +
// Offset. Coils and discrete inputs are 0 or 1, unscaled. A write runs the other way: raw =
// (value - Offset) / Scale, rounded to the nearest integer for the integer types and refused
// when it does not fit.

#include "io/sample_values.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvex::io {

enum class ModbusTable : std::int16_t {
    HoldingRegisters = 0,
    InputRegisters = 1,
    Coils = 2,
    DiscreteInputs = 3
};
enum class ModbusDataType : std::int16_t {
    UInt16 = 0,
    Int16 = 1,
    UInt32 = 2,
    Int32 = 3,
    Float32 = 4
};
enum class ModbusWordOrder : std::int16_t { HighWordFirst = 0, LowWordFirst = 1 };

inline bool validModbusTable(std::int32_t t) {
    return t >= 0 && t <= 3;
}
inline bool validModbusDataType(std::int32_t t) {
    return t >= 0 && t <= 4;
}
inline bool validModbusWordOrder(std::int32_t t) {
    return t == 0 || t == 1;
}
inline bool isBitTable(ModbusTable t) {
    return t == ModbusTable::Coils || t == ModbusTable::DiscreteInputs;
}

// The most values one poll reads (in as many requests as the protocol needs) or one write sends.
inline constexpr std::int32_t kMaxModbusValues = 2000;

// What one block reads or writes, and how its registers make values.
struct ModbusLayout {
    ModbusTable table = ModbusTable::HoldingRegisters;
    std::int32_t address = 0; // of the first register or bit, 0 ... 65535
    std::int32_t count = 1;   // values
    ModbusDataType type = ModbusDataType::UInt16;
    ModbusWordOrder order = ModbusWordOrder::HighWordFirst;
    double scale = 1.0;
    double offset = 0.0;

    // Registers per value: 1 or 2 (bits: 1).
    int width() const;
    // Registers or bits the block covers.
    std::int32_t units() const { return count * width(); }
    // Empty when the layout can be used, else why not ("the last register is past 65535").
    std::string problem() const;
};

// "holding registers 100 to 109", "coil 7".
std::string modbusRangeText(ModbusTable table, std::int32_t address, std::int32_t units);

// The name of a Modbus exception code: 2 "illegal data address"; unknown codes "exception 12".
std::string modbusExceptionName(int code);

// Registers (`layout.units()` of them) as values; a scalar when count is 1.
Samples decodeRegisters(std::span<const std::uint16_t> registers, const ModbusLayout& layout);
// Bits (count of them, each 0 or non-zero) as 0/1 values.
Samples decodeBits(std::span<const std::uint8_t> bits, const ModbusLayout& layout);

// Values as the registers that hold them; false with `error` set when a value does not fit
// (NaN, out of the type's range after scaling).
bool encodeRegisters(const std::vector<double>& values, const ModbusLayout& layout,
                     std::vector<std::uint16_t>& registers, std::string& error);
// Values as bits: non-zero is 1. NaN is refused.
bool encodeBits(const std::vector<double>& values, std::vector<std::uint8_t>& bits,
                std::string& error);

} // namespace korvex::io
