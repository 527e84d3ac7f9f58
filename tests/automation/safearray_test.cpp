/*
 * Tests the shape, storage, conversion and limits of the automation array. Elements are reached
 * either by an index vector, which is checked against the bounds and answers with a result code,
 * or as a typed span, which throws when the type differs. Shapes that cannot be addressed are
 * refused at construction, so later index arithmetic can rely on the bounds.
 */
#include "core/automation/safearray.h"

#include <gtest/gtest.h>

#include <array>

namespace korvex::automation {
namespace {

TEST(SafeArray, FirstStoredDescriptorIsTheRightMostDimension) {
    // Declared [3 rows from 1][4 columns from -2].
    SafeArray a(VT_R8, {{1, 3}, {-2, 4}});
    ASSERT_EQ(a.dims(), 2u);
    // bound counts from the right-most dimension and declaredBound from the left-most. lbound and
    // ubound also go from the left, but number the dimensions from 1.
    EXPECT_EQ(a.bound(0), (SafeArrayBound{-2, 4}));
    EXPECT_EQ(a.bound(1), (SafeArrayBound{1, 3}));
    EXPECT_EQ(a.declaredBound(0), (SafeArrayBound{1, 3}));
    EXPECT_EQ(a.lbound(1), 1);
    EXPECT_EQ(a.ubound(1), 3);
    EXPECT_EQ(a.lbound(2), -2);
    // The lower bound plus the count minus one: -2 + 4 - 1 = 1.
    EXPECT_EQ(a.ubound(2), 1);
    EXPECT_EQ(a.elementCount(), 12u);
}

TEST(SafeArray, StorageIsRowMajorWithTheRightMostIndexFastest) {
    const std::array<float, 6> values{0, 1, 2, 10, 11, 12};
    SafeArray a = SafeArray::ofFloats2D(2, 3, values);
    Variant v;
    const std::int32_t at[] = {1, 2}; // row 1, column 2
    ASSERT_EQ(a.getElement(at, v), S_OK);
    EXPECT_FLOAT_EQ(v.r4(), 12.0f);
    // Row 1 times 3 columns plus column 2 gives 5.
    EXPECT_EQ(a.offsetOf(at), 5u);
    const std::int32_t first[] = {0, 1};
    ASSERT_EQ(a.getElement(first, v), S_OK);
    EXPECT_FLOAT_EQ(v.r4(), 1.0f);
}

TEST(SafeArray, BadIndexVectorsAreRefusedWithoutReading) {
    SafeArray a(VT_I2, {{1, 3}, {0, 2}});
    Variant v = Variant("kept");
    struct Case {
        std::vector<std::int32_t> index;
    };
    // Valid rows are 1 to 3 and valid columns 0 to 1. The cases step just outside each end, then
    // give too few and too many indices, and last the extremes, where subtracting the lower bound
    // 1 from INT32_MIN would overflow 32 bits.
    const Case cases[] = {
        {{0, 0}}, {{4, 0}}, {{1, 2}}, {{1, -1}}, {{1}}, {{1, 0, 0}}, {{INT32_MIN, INT32_MAX}}};
    for (const Case& c : cases) {
        EXPECT_EQ(a.getElement(c.index, v), DISP_E_BADINDEX);
    }
}

} // namespace
} // namespace korvex::automation

namespace korvex::automation {
namespace {

TEST(SafeArray, PutConvertsToTheElementType) {
    SafeArray a = SafeArray::vector(VT_I2, 3, 1);
    const std::int32_t i1[] = {1};
    const std::int32_t i3[] = {3};
    EXPECT_EQ(a.putElement(i1, Variant("2.5")), S_OK);
    EXPECT_EQ(a.putElement(i3, Variant(1e6)), DISP_E_OVERFLOW);
    EXPECT_EQ(a.putElement(i3, Variant("x")), DISP_E_TYPEMISMATCH);
    // The text "2.5" is stored as 2, not 3, and the two refused writes leave the third element at
    // zero.
    EXPECT_EQ(a.data<std::int16_t>()[0], 2);
    EXPECT_EQ(a.data<std::int16_t>()[2], 0);
}

TEST(SafeArray, BoolElementsReadAsAutomationBooleans) {
    SafeArray a = SafeArray::vector(VT_BOOL, 1);
    const std::int32_t i0[] = {0};
    ASSERT_EQ(a.putElement(i0, Variant(std::int32_t{5})), S_OK);
    // Any nonzero number is normalized, so the 5 itself is not stored.
    EXPECT_EQ(a.data<std::int16_t>()[0], VARIANT_TRUE);
    EXPECT_EQ(a.elementAt(0), Variant(true));
}

TEST(SafeArray, TypedDataOfAnotherTypeIsRefused) {
    SafeArray a = SafeArray::vector(VT_R4, 2);
    EXPECT_EQ(a.data<float>().size(), 2u);
    EXPECT_THROW(a.data<double>(), AutomationError);
}

TEST(SafeArray, HostileShapesAreRefused) {
    EXPECT_THROW(SafeArray(VT_R4, {}), AutomationError);
    // 0x10000 times 0x10000 is 2^32, which would wrap to zero in a 32-bit count.
    EXPECT_THROW(SafeArray(VT_R4, {{0, 0x10000}, {0, 0x10000}}), AutomationError);
    // Two elements starting at INT32_MAX would put the upper bound one past the largest index.
    EXPECT_THROW(SafeArray(VT_R4, {{INT32_MAX, 2}}), AutomationError);
    EXPECT_THROW(SafeArray(VT_NULL, {{0, 1}}), AutomationError);
    // An empty dimension is a valid empty array.
    EXPECT_EQ(SafeArray(VT_R4, {{0, 0}}).elementCount(), 0u);
}

TEST(SafeArray, VariantElementsHoldAnyValue) {
    const Variant values[] = {Variant(1.5), Variant("two")};
    SafeArray a = SafeArray::ofVariants(values);
    Variant v;
    const std::int32_t i1[] = {1};
    ASSERT_EQ(a.getElement(i1, v), S_OK);
    EXPECT_EQ(v, Variant("two"));
}

} // namespace
} // namespace korvex::automation
