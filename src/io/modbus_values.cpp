/*
 * Turns Modbus registers and bits into doubles and back, and words layouts and errors for
 * messages. Decoding joins the words of a value, reads them as the layout's type and applies scale
 * and offset; encoding undoes the scaling, rounds, checks the range and splits the words in the
 * same order, so the two sides must be changed together. The arithmetic counts on a layout that
 * ModbusLayout::problem() accepts, as encoding divides by the scale and typeName() indexes an
 * array by the type.
 */
#include "io/modbus_values.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace korvex::io {

namespace {

const char* tableName(ModbusTable table, bool plural) {
    switch (table) {
    case ModbusTable::HoldingRegisters:
        return plural ? "holding registers" : "holding register";
    case ModbusTable::InputRegisters:
        return plural ? "input registers" : "input register";
    case ModbusTable::Coils:
        return plural ? "coils" : "coil";
    case ModbusTable::DiscreteInputs:
        return plural ? "discrete inputs" : "discrete input";
    }
    return "";
}

// The names stand in the order of the enum's values, which index the array without a check.
const char* typeName(ModbusDataType type) {
    constexpr std::array<const char*, 5> names = {"MODBUS_UINT16", "MODBUS_INT16", "MODBUS_UINT32",
                                                  "MODBUS_INT32", "MODBUS_FLOAT32"};
    return names[static_cast<std::size_t>(type)];
}

// Nine significant digits are enough to tell any two floats apart; longer numbers are rounded, so
// 4294967295 prints as 4.2949673e+09.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// 0x1234 and 0x5678 make 0x12345678 with the high word first, else 0x56781234. Widening before the
// shift keeps the top bit out of an int's sign.
std::uint32_t join(std::uint16_t first, std::uint16_t second, ModbusWordOrder order) {
    return order == ModbusWordOrder::HighWordFirst ? (std::uint32_t{first} << 16) | second
                                                   : (std::uint32_t{second} << 16) | first;
}

// Reads r[1] only for the 32-bit types, so the caller must supply width() registers. The signed
// casts reuse the bit pattern: 0xFFFE as Int16 is -2. A double holds each of these types exactly.
double rawValue(const std::uint16_t* r, ModbusDataType type, ModbusWordOrder order) {
    switch (type) {
    case ModbusDataType::UInt16:
        return r[0];
    case ModbusDataType::Int16:
        return static_cast<std::int16_t>(r[0]);
    case ModbusDataType::UInt32:
        return join(r[0], r[1], order);
    case ModbusDataType::Int32:
        return static_cast<std::int32_t>(join(r[0], r[1], order));
    case ModbusDataType::Float32:
        return std::bit_cast<float>(join(r[0], r[1], order));
    }
    return 0;
}

} // namespace

int ModbusLayout::width() const {
    if (isBitTable(table)) return 1;
    return type == ModbusDataType::UInt16 || type == ModbusDataType::Int16 ? 1 : 2;
}

std::string ModbusLayout::problem() const {
    if (!validModbusTable(static_cast<std::int32_t>(table))) return "the table is not 0 to 3";
    if (!validModbusDataType(static_cast<std::int32_t>(type))) return "the data type is not 0 to 4";
    if (address < 0 || address > 65535) return "the address is not 0 to 65535";
    if (count < 1 || count > kMaxModbusValues) return "the count is not 1 to 2000";
    // Address and count are bounded by now, so the sum cannot overflow. One 32-bit value fits at
    // 65534 (65534 + 2 - 1 = 65535) but not at 65535.
    if (address + units() - 1 > 65535)
        return std::string("the last ") + tableName(table, false) + " is past 65535";
    if (!std::isfinite(scale) || scale == 0) return "the scale is zero or not finite";
    if (!std::isfinite(offset)) return "the offset is not finite";
    return {};
}

std::string modbusRangeText(ModbusTable table, std::int32_t address, std::int32_t units) {
    if (units <= 1) return std::string(tableName(table, false)) + " " + std::to_string(address);
    return std::string(tableName(table, true)) + " " + std::to_string(address) + " to " +
           std::to_string(address + units - 1);
}

// Code 9 has no name here and takes the default, "exception 9".
std::string modbusExceptionName(int code) {
    switch (code) {
    case 1:
        return "illegal function";
    case 2:
        return "illegal data address";
    case 3:
        return "illegal data value";
    case 4:
        return "server device failure";
    case 5:
        return "acknowledge";
    case 6:
        return "server device busy";
    case 7:
        return "negative acknowledge";
    case 8:
        return "memory parity error";
    case 10:
        return "gateway path unavailable";
    case 11:
        return "gateway target device failed to respond";
    default:
        return "exception " + std::to_string(code);
    }
}

Samples decodeRegisters(std::span<const std::uint16_t> registers, const ModbusLayout& layout) {
    Samples out;
    out.array = layout.count != 1;
    const int w = layout.width();
    // Only whole values are decoded: five registers of a 32-bit type give at most two. With scale
    // 0.1 and offset -10, a raw 250 becomes 15.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(layout.count),
                                                registers.size() / static_cast<std::size_t>(w));
    out.values.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.values.push_back(rawValue(registers.data() + i * w, layout.type, layout.order) *
                                 layout.scale +
                             layout.offset);
    return out;
}

Samples decodeBits(std::span<const std::uint8_t> bits, const ModbusLayout& layout) {
    Samples out;
    out.array = layout.count != 1;
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(layout.count), bits.size());
    out.values.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.values.push_back(bits[i] ? 1.0 : 0.0);
    return out;
}

// Stops at the first value that does not fit, with the earlier ones already in registers, so the
// caller may use them only when the result is true.
bool encodeRegisters(const std::vector<double>& values, const ModbusLayout& layout,
                     std::vector<std::uint16_t>& registers, std::string& error) {
    registers.clear();
    registers.reserve(values.size() * static_cast<std::size_t>(layout.width()));
    for (const double value : values) {
        const double raw = (value - layout.offset) / layout.scale;
        if (std::isnan(raw)) {
            error = "NaN cannot be written as " + std::string(typeName(layout.type));
            return false;
        }
        std::uint32_t bits = 0;
        double lo = 0, hi = 0;
        switch (layout.type) {
        case ModbusDataType::UInt16:
            lo = 0, hi = 65535;
            break;
        case ModbusDataType::Int16:
            lo = -32768, hi = 32767;
            break;
        case ModbusDataType::UInt32:
            lo = 0, hi = 4294967295.0;
            break;
        case ModbusDataType::Int32:
            lo = -2147483648.0, hi = 2147483647.0;
            break;
        case ModbusDataType::Float32:
            lo = -std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::max();
            break;
        }
        // Rounding comes before the range check, so for UInt16 65535.4 passes as 65535 and 65536
        // is refused. In the default rounding mode halves go to the even neighbour: 2.5 gives 2.
        const double rounded = layout.type == ModbusDataType::Float32 ? raw : std::nearbyint(raw);
        // The Float32 exception lets infinities through, which the type can hold although they lie
        // outside lo to hi.
        if (!(rounded >= lo && rounded <= hi) &&
            !(layout.type == ModbusDataType::Float32 && std::isinf(raw))) {
            // The limits are given in the caller's units: UInt16 with scale 0.1 and offset 0 reads
            // "0 to 6553.5".
            error = number(value) + " is outside the range of " + typeName(layout.type) + " (" +
                    number(lo * layout.scale + layout.offset) + " to " +
                    number(hi * layout.scale + layout.offset) + ")";
            return false;
        }
        switch (layout.type) {
        case ModbusDataType::UInt16:
        case ModbusDataType::Int16:
            // The step through int32 gives a negative value its two's complement bits, -2 becoming
            // 0xFFFE; casting a negative double straight to an unsigned type is undefined. The
            // continue skips the word split below.
            registers.push_back(static_cast<std::uint16_t>(static_cast<std::int32_t>(rounded)));
            continue;
        case ModbusDataType::UInt32:
            bits = static_cast<std::uint32_t>(rounded);
            break;
        case ModbusDataType::Int32:
            bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded));
            break;
        case ModbusDataType::Float32:
            bits = std::bit_cast<std::uint32_t>(static_cast<float>(rounded));
            break;
        }
        const auto high = static_cast<std::uint16_t>(bits >> 16);
        const auto low = static_cast<std::uint16_t>(bits & 0xffffu);
        if (layout.order == ModbusWordOrder::HighWordFirst) {
            registers.push_back(high);
            registers.push_back(low);
        } else {
            registers.push_back(low);
            registers.push_back(high);
        }
    }
    return true;
}

// Scale and offset play no part here, as in decodeBits(). After a false result bits holds just the
// values before the NaN.
bool encodeBits(const std::vector<double>& values, std::vector<std::uint8_t>& bits,
                std::string& error) {
    bits.clear();
    bits.reserve(values.size());
    for (const double value : values) {
        if (std::isnan(value)) {
            error = "NaN cannot be written to a coil";
            return false;
        }
        bits.push_back(value != 0 ? 1 : 0);
    }
    return true;
}

} // namespace korvex::io
