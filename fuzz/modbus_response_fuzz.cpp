// What a Modbus block does with a hostile server's answer: registers and bits of any layout
// decode to at most the values asked for and encode back to the same values, and an
// exception code of any value has a name. Never a crash, never unbounded work.
#include "io/modbus_values.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex::io;
    if (size < 6) return 0;
    ModbusLayout layout;
    layout.table = static_cast<ModbusTable>(data[0] % 4);
    layout.type = static_cast<ModbusDataType>(data[1] % 5);
    layout.order = static_cast<ModbusWordOrder>(data[2] % 2);
    layout.count = 1 + (data[3] | (data[4] & 0x07) << 8) % kMaxModbusValues;
    layout.address = 0;
    const int exception = data[5];
    data += 6;
    size -= 6;
    if (modbusExceptionName(exception).empty()) std::abort();
    if (!layout.problem().empty()) return 0;
    if (isBitTable(layout.table)) {
        const Samples s = decodeBits({data, size}, layout);
        if (s.values.size() > static_cast<std::size_t>(layout.count)) std::abort();
        for (double v : s.values)
            if (v != 0 && v != 1) std::abort();
        return 0;
    }
    // The answer's bytes as registers, as many as it holds (a short answer gives fewer values).
    std::vector<std::uint16_t> registers(size / 2);
    if (!registers.empty()) std::memcpy(registers.data(), data, registers.size() * 2);
    const Samples s = decodeRegisters(registers, layout);
    const auto width = static_cast<std::size_t>(layout.width());
    if (s.values.size() > static_cast<std::size_t>(layout.count) ||
        s.values.size() * width > registers.size())
        std::abort();
    if (layout.type == ModbusDataType::Float32) {
        for (double v : s.values)
            if (std::isnan(v)) return 0;
    }
    std::vector<std::uint16_t> back;
    std::string error;
    if (!encodeRegisters(s.values, layout, back, error)) std::abort();
    // Integers come back as the same registers; floats as the same numbers (-0 reads as 0).
    if (layout.type != ModbusDataType::Float32) {
        if (!std::equal(back.begin(), back.end(), registers.begin())) std::abort();
    } else if (decodeRegisters(back, layout).values != s.values) {
        std::abort();
    }
    return 0;
}
