/*
 * Checks how a Variant changes type, mostly through one table-driven test that several groups of
 * rows feed. A row gives a source, a target type, the expected HRESULT and, for success, the
 * expected value; the shared body also verifies that a failed conversion leaves the result alone.
 * The remaining tests cover what a table row cannot express: reading and writing through
 * references, the typed helper functions, accessors that refuse to convert, and the independence
 * of copied arrays.
 */
#include "core/automation/convert.h"
#include "core/automation/safearray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace korvex::automation {
namespace {

struct ConversionCase {
    const char* label;
    Variant source;
    VarType target;
    HRESULT hr;
    Variant expected; // checked when hr is S_OK
    // Lets GoogleTest show the label when it prints a parameter, instead of falling back to a dump
    // of the object's bytes.
    friend void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.label; }
};

class ConversionTable : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTable, FollowsChangeTypeRules) {
    const ConversionCase& c = GetParam();
    // The prefilled text is what a failing conversion must leave behind, so a partial write is
    // caught.
    Variant result = Variant("untouched");
    const HRESULT hr = changeType(result, c.source, c.target);
    EXPECT_EQ(hr, c.hr) << c.label;
    // Branches on the expected code rather than the returned one, so a wrong HRESULT cannot also
    // switch off the value check.
    if (succeeded(c.hr)) {
        EXPECT_EQ(result, c.expected) << c.label << ": got " << result.debugString();
    } else {
        EXPECT_EQ(result, Variant("untouched")) << c.label << ": failure must leave result";
    }
}

INSTANTIATE_TEST_SUITE_P(
    StringsToNumbers, ConversionTable,
    ::testing::Values(
        ConversionCase{"plain real", Variant("12.5"), VT_R4, S_OK, Variant(12.5f)},
        ConversionCase{"blanks around", Variant("  -3e2 \t"), VT_R8, S_OK, Variant(-300.0)},
        ConversionCase{"leading plus", Variant("+7"), VT_I4, S_OK, Variant(std::int32_t{7})},
        ConversionCase{"half rounds to even down", Variant("2.5"), VT_I2, S_OK,
                       Variant(std::int16_t{2})},
        ConversionCase{"half rounds to even up", Variant("3.5"), VT_I4, S_OK,
                       Variant(std::int32_t{4})},
        ConversionCase{"hexadecimal", Variant("&H1F"), VT_I4, S_OK, Variant(std::int32_t{31})},
        ConversionCase{
            "comma is not a decimal point", Variant("12,5"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"words", Variant("twelve"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"empty text", Variant(""), VT_R4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"inner blank", Variant("1 2"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"nan text", Variant("nan"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"I2 overflow", Variant("32768"), VT_I2, DISP_E_OVERFLOW, {}},
        ConversionCase{"R4 overflow", Variant("1e39"), VT_R4, DISP_E_OVERFLOW, {}},
        ConversionCase{"R8 overflow", Variant("1e400"), VT_R8, DISP_E_OVERFLOW, {}},
        ConversionCase{"tiny underflows to zero", Variant("1e-400"), VT_R8, S_OK, Variant(0.0)}));

// True is -1 as a number and also as text, yet the words True and False are accepted as input in
// any case. Numeric text is tested against zero without being rounded first: 0.5 is true, although
// rounding to an integer would give 0.
INSTANTIATE_TEST_SUITE_P(
    Booleans, ConversionTable,
    ::testing::Values(
        ConversionCase{"True text", Variant("True"), VT_BOOL, S_OK, Variant(true)},
        ConversionCase{"false any case", Variant(" fALSE "), VT_BOOL, S_OK, Variant(false)},
        ConversionCase{"True text to number", Variant("True"), VT_I2, S_OK,
                       Variant(std::int16_t{-1})},
        ConversionCase{"numeric text to bool", Variant("0.5"), VT_BOOL, S_OK, Variant(true)},
        ConversionCase{"two is true", Variant(std::int32_t{2}), VT_BOOL, S_OK, Variant(true)},
        ConversionCase{"zero real is false", Variant(0.0), VT_BOOL, S_OK, Variant(false)},
        ConversionCase{"true is -1", Variant(true), VT_I4, S_OK, Variant(std::int32_t{-1})},
        ConversionCase{"true as real", Variant(true), VT_R4, S_OK, Variant(-1.0f)},
        ConversionCase{"true as text", Variant(true), VT_BSTR, S_OK, Variant("-1")},
        ConversionCase{"false as text", Variant(false), VT_BSTR, S_OK, Variant("0")},
        ConversionCase{"yes is no boolean", Variant("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}}));

// The range applies to the rounded value: 32767.5 lies between 32767 and 32768, goes to the even
// 32768 and overflows VT_I2. NaN has no integer counterpart and is reported as an overflow, not a
// type mismatch.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ConversionTable,
    ::testing::Values(
        ConversionCase{"real to I2 rounds", Variant(-2.5), VT_I2, S_OK, Variant(std::int16_t{-2})},
        ConversionCase{"real to I4 rounds", Variant(1.5f), VT_I4, S_OK, Variant(std::int32_t{2})},
        ConversionCase{
            "I4 to I2 overflow", Variant(std::int32_t{40000}), VT_I2, DISP_E_OVERFLOW, {}},
        ConversionCase{"negative to UI1", Variant(std::int16_t{-1}), VT_UI1, DISP_E_OVERFLOW, {}},
        ConversionCase{
            "UI4 max to I4", Variant(std::uint32_t{0xFFFFFFFFu}), VT_I4, DISP_E_OVERFLOW, {}},
        ConversionCase{"rounding pushes over", Variant(32767.5), VT_I2, DISP_E_OVERFLOW, {}},
        ConversionCase{"NaN to integer", Variant(std::nan("")), VT_I4, DISP_E_OVERFLOW, {}},
        ConversionCase{"R8 to R4 overflow", Variant(1e300), VT_R4, DISP_E_OVERFLOW, {}},
        ConversionCase{"I2 to R8", Variant(std::int16_t{-7}), VT_R8, S_OK, Variant(-7.0)},
        ConversionCase{"VT_INT to I2", Variant::integer(12), VT_I2, S_OK,
                       Variant(std::int16_t{12})}));

// 0.1f is not exactly 0.1, and printing it with double precision would expose digits such as
// 0.10000000149. Large values switch to an exponent with a capital E and a sign.
INSTANTIATE_TEST_SUITE_P(
    NumbersToStrings, ConversionTable,
    ::testing::Values(
        ConversionCase{"R4 text", Variant(12.5f), VT_BSTR, S_OK, Variant("12.5")},
        ConversionCase{"R4 keeps 7 digits", Variant(0.1f), VT_BSTR, S_OK, Variant("0.1")},
        ConversionCase{"R8 large", Variant(1e20), VT_BSTR, S_OK, Variant("1E+20")},
        ConversionCase{"I4 text", Variant(std::int32_t{-42}), VT_BSTR, S_OK, Variant("-42")}));

// An empty Variant converts to the target's zero or to empty text, but null and error values do
// not convert to a number. Converting to VT_EMPTY succeeds and drops the value, even for text that
// is no number.
INSTANTIATE_TEST_SUITE_P(
    SpecialSources, ConversionTable,
    ::testing::Values(
        ConversionCase{"empty to I4", Variant(), VT_I4, S_OK, Variant(std::int32_t{0})},
        ConversionCase{"empty to text", Variant(), VT_BSTR, S_OK, Variant("")},
        ConversionCase{"null to I4", Variant::null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"error to I4", Variant::error(E_FAIL), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{
            "number to object", Variant(std::int32_t{1}), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"anything to empty", Variant("x"), VT_EMPTY, S_OK, Variant()},
        ConversionCase{"array to number",
                       Variant(SafeArray::vector(VT_R4, 2)),
                       VT_R4,
                       DISP_E_TYPEMISMATCH,
                       {}}));

TEST(Conversion, ReadsThroughByReference) {
    Variant target("4.5");
    // The reference points at target, so target has to outlive it.
    const Variant ref = Variant::byRef(target);
    EXPECT_EQ(ref.vt(), VT_BYREF | VT_VARIANT);
    auto v = changeType(ref, VT_R4);
    // A fatal check, because the following lines dereference the result.
    ASSERT_TRUE(v);
    // The converted value is a plain VT_R4 with no by-reference flag left over.
    EXPECT_EQ(v->vt(), VT_R4);
    EXPECT_FLOAT_EQ(v->r4(), 4.5f);
}

TEST(Conversion, TypedConveniencesReportFailureAsEmpty) {
    // 100000 does not fit in 16 bits. These helpers give up the HRESULT, so a caller who needs to
    // tell overflow from a mismatch has to use changeType.
    EXPECT_EQ(toShort(Variant("100000")), std::nullopt);
    EXPECT_EQ(toLong(Variant(" 17 ")), 17);
    EXPECT_EQ(toBool(Variant("False")), false);
    EXPECT_EQ(toText(Variant(2.25)), "2.25");
}

TEST(VariantAccess, ExactTypeAccessorsRefuseOtherTypes) {
    Variant v(std::int16_t{5});
    EXPECT_EQ(v.i2(), 5);
    // The value 5 would fit in a VT_I4, but the accessor compares types and does not convert. FAIL
    // returns from the test if nothing is thrown.
    try {
        (void)v.i4();
        FAIL() << "i4() on VT_I2 must throw";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), DISP_E_TYPEMISMATCH);
    }
}

TEST(VariantAccess, ByReferenceWritesReachTheCallersVariable) {
    Variant caller(1.5f);
    Variant ref = Variant::byRef(caller);
    // The accessor on a by-reference Variant yields the caller's own float, so a plain assignment
    // is enough to change it.
    ref.r4() = 9.25f; // what a sink does with a float* parameter
    EXPECT_FLOAT_EQ(caller.r4(), 9.25f);
    // Assigning through the reference may also change the caller's type, here from VT_R4 to
    // VT_BSTR. Code that keeps a float reference from before must not use it afterwards.
    ref.assign(Variant("text"));
    EXPECT_EQ(caller.vt(), VT_BSTR);
}

TEST(VariantAccess, CopiedArrayIsIndependentAfterWrite) {
    const float values[] = {1, 2, 3};
    Variant a(SafeArray::ofFloats(values));
    Variant b = a;
    // Writing to the copy must not reach a, whether the elements were copied at once or are
    // separated on the first write.
    b.array().data<float>()[0] = 100.0f;
    EXPECT_FLOAT_EQ(a.array().data<float>()[0], 1.0f);
    EXPECT_FLOAT_EQ(b.array().data<float>()[0], 100.0f);
    // The type of an array Variant is the array flag combined with its element type.
    EXPECT_EQ(a.vt(), VT_ARRAY | VT_R4);
}

} // namespace
} // namespace korvex::automation
