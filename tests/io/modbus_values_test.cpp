/*
 * Checks the conversion between Modbus registers and numbers without a server or a block. A
 * ModbusLayout carries type, word order, count and scaling; decodeRegisters turns registers into
 * Samples by it, and encodeRegisters goes the other way. The tables of cases cover normal values
 * in both directions and values that must be refused, followed by the limits of a layout and the
 * wording of messages.
 */
#include "io/modbus_values.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace korvex::io {
namespace {

ModbusLayout layoutOf(ModbusDataType type, ModbusWordOrder order, int count, double scale = 1,
                      double offset = 0) {
    ModbusLayout l;
    l.type = type;
    l.order = order;
    l.count = count;
    l.scale = scale;
    l.offset = offset;
    return l;
}

struct DecodeCase {
    const char* name;
    ModbusDataType type;
    ModbusWordOrder order;
    std::vector<std::uint16_t> registers;
    double scale, offset;
    std::vector<double> expected;
};

TEST(ModbusValuesTest, RegistersMakeValuesByTypeOrderAndScaling) {
    // The bits are 0x40490fdb, so hi is 0x4049 and lo is 0x0fdb.
    const std::uint32_t pi = std::bit_cast<std::uint32_t>(3.14159274f);
    const auto hi = static_cast<std::uint16_t>(pi >> 16), lo = static_cast<std::uint16_t>(pi);
    using T = ModbusDataType;
    using O = ModbusWordOrder;
    // Some of the numbers: {1, 2} is 1 * 65536 + 2 = 65538 with the high word first and 2 * 65536
    // + 1 = 131073 with the low word first. Scaled, 0xfffe is -2 * 0.1 + 20 = 19.8, and the
    // low-first -2 becomes -2 * 2 + 1 = -3.
    const DecodeCase cases[] = {
        {"uint16", T::UInt16, O::HighWordFirst, {0, 65535, 1234}, 1, 0, {0, 65535, 1234}},
        {"int16", T::Int16, O::HighWordFirst, {0xffff, 0x8000, 7}, 1, 0, {-1, -32768, 7}},
        {"int16 scaled", T::Int16, O::HighWordFirst, {0xfffe, 250}, 0.1, 20, {19.8, 45}},
        {"uint32 high first", T::UInt32, O::HighWordFirst, {0x0001, 0x0002}, 1, 0, {65538}},
        {"uint32 low first", T::UInt32, O::LowWordFirst, {0x0001, 0x0002}, 1, 0, {131073}},
        {"uint32 max", T::UInt32, O::HighWordFirst, {0xffff, 0xffff}, 1, 0, {4294967295.0}},
        {"int32 high first", T::Int32, O::HighWordFirst, {0xffff, 0xfffe}, 1, 0, {-2}},
        {"int32 low first", T::Int32, O::LowWordFirst, {0xfffe, 0xffff}, 2, 1, {-3}},
        {"float32 high first",
         T::Float32,
         O::HighWordFirst,
         {hi, lo, 0x3f80, 0},
         1,
         0,
         {3.14159274f, 1.0}},
        {"float32 low first", T::Float32, O::LowWordFirst, {lo, hi}, 1, 0, {3.14159274f}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ModbusLayout layout =
            layoutOf(c.type, c.order, static_cast<int>(c.expected.size()), c.scale, c.offset);
        // units() counts registers, not values: a 32-bit type needs two for each value.
        ASSERT_EQ(layout.units(), static_cast<int>(c.registers.size()));
        const Samples s = decodeRegisters(c.registers, layout);
        // A single value is delivered as a plain number, not as an array of one.
        EXPECT_EQ(s.array, c.expected.size() != 1);
        ASSERT_EQ(s.values.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(s.values[i], c.expected[i], 1e-9) << i;
        // Back again: the registers the values came from.
        std::vector<std::uint16_t> back;
        std::string error;
        // Encoding subtracts the offset, divides by the scale and rounds: 19.8 goes back to -2,
        // which is 0xfffe. The rounding matters because 0.1 has no exact binary form.
        ASSERT_TRUE(encodeRegisters(s.values, layout, back, error)) << error;
        EXPECT_EQ(back, c.registers);
    }
}

TEST(ModbusValuesTest, TooFewRegistersGiveOnlyWholeValues) {
    const std::vector<std::uint16_t> three = {1, 2, 3};
    // Five values would need ten registers. The first two give 65538, and the third is half a
    // value and is left out.
    const Samples s =
        decodeRegisters(three, layoutOf(ModbusDataType::UInt32, ModbusWordOrder::HighWordFirst, 5));
    EXPECT_EQ(s.values, (std::vector<double>{65538}));
}

TEST(ModbusValuesTest, WritesThatDoNotFitAreRefusedWithTheRange) {
    struct Case {
        ModbusDataType type;
        double scale, offset, value;
        const char* error;
    };
    // The range in the message is given after scaling: for Int16 with scale 0.5 it runs from
    // -32768 * 0.5 = -16384 to 32767 * 0.5 = 16383.5.
    const Case cases[] = {
        {ModbusDataType::UInt16, 1, 0, 70000,
         "70000 is outside the range of MODBUS_UINT16 (0 to 65535)"},
        {ModbusDataType::UInt16, 1, 0, -1, "-1 is outside the range of MODBUS_UINT16 (0 to 65535)"},
        {ModbusDataType::Int16, 0.5, 0, 20000,
         "20000 is outside the range of MODBUS_INT16 (-16384 to 16383.5)"},
        {ModbusDataType::Int32, 1, 0, std::nan(""), "NaN cannot be written as MODBUS_INT32"},
        {ModbusDataType::Float32, 1, 0, 1e39,
         "1e+39 is outside the range of MODBUS_FLOAT32 (-3.40282347e+38 to 3.40282347e+38)"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> registers;
        std::string error;
        // The bad value stands second behind a valid 1, so the encoder has to check beyond the
        // first.
        EXPECT_FALSE(encodeRegisters(
            {1, c.value}, layoutOf(c.type, ModbusWordOrder::HighWordFirst, 2, c.scale, c.offset),
            registers, error));
        EXPECT_EQ(error, c.error);
    }
    // Rounded to the nearest step.
    std::vector<std::uint16_t> registers;
    std::string error;
    // 12.34 / 0.1 = 123.4 becomes 123, and -0.04 / 0.1 = -0.4 becomes 0.
    ASSERT_TRUE(encodeRegisters(
        {12.34, -0.04}, layoutOf(ModbusDataType::Int16, ModbusWordOrder::HighWordFirst, 2, 0.1),
        registers, error));
    EXPECT_EQ(registers, (std::vector<std::uint16_t>{123, 0}));
    std::vector<std::uint8_t> bits;
    // Any nonzero number sets its bit, even -2.5, but NaN is refused.
    ASSERT_TRUE(encodeBits({0, 1, -2.5, 0}, bits, error));
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{0, 1, 1, 0}));
    EXPECT_FALSE(encodeBits({std::nan("")}, bits, error));
}

TEST(ModbusValuesTest, LayoutsPastTheAddressSpaceOrWithoutScaleAreRefused) {
    ModbusLayout l;
    EXPECT_EQ(l.problem(), "");
    // One 16-bit register at the last address still fits; Float32 needs a second one at 65536.
    l.address = 65535;
    EXPECT_EQ(l.problem(), "");
    l.type = ModbusDataType::Float32;
    EXPECT_EQ(l.problem(), "the last holding register is past 65535");
    l.address = 0;
    // At address 0 the registers would fit, so it is the count limit that refuses 2001.
    l.count = 2001;
    EXPECT_EQ(l.problem(), "the count is not 1 to 2000");
    l.count = 1;
    l.scale = 0;
    EXPECT_EQ(l.problem(), "the scale is zero or not finite");
    EXPECT_EQ(modbusExceptionName(2), "illegal data address");
    // A code without a known name falls back to its number.
    EXPECT_EQ(modbusExceptionName(99), "exception 99");
    EXPECT_EQ(modbusRangeText(ModbusTable::Coils, 7, 1), "coil 7");
    // The end is inclusive: 10 + 4 - 1 = 13. A count of one gives the singular form without a
    // range.
    EXPECT_EQ(modbusRangeText(ModbusTable::InputRegisters, 10, 4), "input registers 10 to 13");
}

} // namespace
} // namespace korvex::io
