/*
 * Checks how a SAFEARRAY from a host becomes a vector of floats through readFirstLine. Numeric
 * elements convert by value, texts and variants convert where they hold a number, and other
 * elements read as 0, so the result keeps its length and positions. Of a matrix only the first row
 * is read. The arrays are built by hand for each element type and compared exactly.
 */
#include "analysis/host_array.h"
#include "core/automation/numeric_array.h"

#include "core/automation/events.h"
#include "core/automation/safearray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace korvex::testing {
namespace {

using namespace automation;
using analysis::readFirstLine;

// T must have the storage layout of the given element type, since the values are copied straight
// into the array's data. The lower bound of 7 shows that reading does not depend on arrays
// starting at 0.
template <class T> SafeArray arrayOf(VarType type, std::initializer_list<T> values) {
    SafeArray a = SafeArray::vector(type, static_cast<std::uint32_t>(values.size()), 7);
    std::copy(values.begin(), values.end(), a.data<T>().begin());
    return a;
}

// Every numeric element type, read by its signed or unsigned value.
TEST(HostArrayTest, NumbersReadByTheirValue) {
    struct Case {
        SafeArray array;
        std::vector<float> expected;
    };
    // Unsigned types must not turn negative: 200 in a VT_UI1 stays 200, not -56. A float cannot
    // hold 4294967295, so the nearest one, 4294967296, is expected.
    const Case cases[] = {
        {arrayOf<std::int8_t>(VT_I1, {-128, 127}), {-128, 127}},
        {arrayOf<std::uint8_t>(VT_UI1, {200, 255}), {200, 255}},
        {arrayOf<std::int16_t>(VT_I2, {-5, 5}), {-5, 5}},
        {arrayOf<std::uint16_t>(VT_UI2, {65535, 1}), {65535, 1}},
        {arrayOf<std::int32_t>(VT_I4, {-70000, 3}), {-70000, 3}},
        {arrayOf<std::int32_t>(VT_INT, {-2, 3}), {-2, 3}},
        {arrayOf<std::uint32_t>(VT_UI4, {4294967295u, 3}), {4294967296.0f, 3}},
        {arrayOf<std::uint32_t>(VT_UINT, {2147483648u, 0}), {2147483648.0f, 0}},
        {arrayOf<float>(VT_R4, {0.25f, -1.5f}), {0.25f, -1.5f}},
        {arrayOf<double>(VT_R8, {0.1, -2.0}), {0.1f, -2.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(automation::isNumericElement(c.array.elementType()));
        EXPECT_EQ(readFirstLine(c.array), c.expected) << varTypeName(c.array.elementType());
    }
    EXPECT_TRUE(analysis::holdsReals(VT_R8));
    EXPECT_FALSE(analysis::holdsReals(VT_I4));
    // These types do not count as numeric, yet readFirstLine still accepts arrays of texts,
    // variants and booleans, as the last test shows.
    for (VarType other : {VT_BOOL, VT_BSTR, VT_VARIANT, VT_DISPATCH, VT_ERROR})
        EXPECT_FALSE(automation::isNumericElement(other)) << varTypeName(other);
}

TEST(HostArrayTest, DoublesPastTheFloatRangeBecomeInfinities) {
    // The largest float is about 3.4e38, so 1e300 has no finite counterpart and only its sign
    // survives.
    const double values[] = {1e300, -1e300, 0.1};
    const std::vector<float> read = readFirstLine(SafeArray::ofDoubles(values));
    EXPECT_EQ(read[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(read[1], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(read[2], 0.1f);
}

// A [rows][cols] array is read along its first stored dimension: the first row.
TEST(HostArrayTest, MatricesGiveTheirFirstRow) {
    const float values[] = {1, 2, 3, 4, 5, 6};
    // Two rows of three: the line length is the column count, 3, and the values 4 to 6 are never
    // reached.
    const SafeArray m = SafeArray::ofFloats2D(2, 3, values);
    EXPECT_EQ(analysis::firstLineLength(m), 3u);
    EXPECT_EQ(readFirstLine(m), (std::vector<float>{1, 2, 3}));
    const SafeArray empty = SafeArray::vector(VT_R4, 0);
    EXPECT_TRUE(readFirstLine(empty).empty());
}

// Texts and variants convert where they hold numbers; nothing else is taken for one, and an
// object in the array is never called.
TEST(HostArrayTest, TextsAndVariantsConvertOrReadAsZero) {
    // Blanks around a number are ignored, and a text without a number gives 0 in its place instead
    // of ending the read.
    const std::string texts[] = {"12.5", "abc", " -3 "};
    EXPECT_EQ(readFirstLine(SafeArray::ofStrings(texts)), (std::vector<float>{12.5f, 0, -3}));

    bool called = false;
    // Sets the flag on any call, so an attempt to ask the object for a value would be noticed.
    Ref<Dispatch> object =
        makeRef<CallbackSink>([&](DispId, std::span<Variant>) { called = true; });
    const Variant items[] = {Variant(2.5),
                             Variant("7"),
                             Variant(object),
                             Variant(true),
                             Variant(SafeArray::vector(VT_R4, 1)),
                             Variant::error(E_FAIL)};
    // True reads as -1, the Automation value of VARIANT_TRUE. The object, the nested array and the
    // error value each give 0.
    EXPECT_EQ(readFirstLine(SafeArray::ofVariants(items)),
              (std::vector<float>{2.5f, 7.0f, 0.0f, -1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(called);

    EXPECT_EQ(readFirstLine(arrayOf<std::int16_t>(VT_BOOL, {-1, 0})), (std::vector<float>{-1, 0}));
}

} // namespace
} // namespace korvex::testing
