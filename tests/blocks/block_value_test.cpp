/*
 * Checks how a variant becomes a block's samples and how those samples are stored as text.
 * readBlockValue gives an empty optional for what it refuses, otherwise the samples as doubles
 * with a flag telling an array from a single number. valueText writes such a value and
 * parseValueText reads it back, up to a given number of samples. The tests are tables of cases
 * that share no state, so a new type or spelling needs only another row.
 */
#include "blocks/block_value.h"
#include "core/automation/events.h"
#include "core/automation/safearray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex::testing {
namespace {

using namespace blocks;
using automation::SafeArray;
using automation::Variant;

TEST(BlockValueTest, ReadsNumbersAndOneDimensionalArraysOfEveryNumericType) {
    struct Case {
        const char* name;
        Variant value;
        bool array;
        std::vector<double> expected;
    };
    const std::vector<float> floats = {1.5f, -2.0f};
    const std::vector<std::int16_t> shorts = {-3, 4};
    const std::vector<std::uint8_t> bytes = {0, 255};
    // Elements are converted one at a time: 2 stays 2, the text "3.5" becomes 3.5 and true becomes
    // -1, the automation value of true.
    const std::vector<Variant> variants = {Variant(2), Variant("3.5"), Variant(true)};
    // The array's first index is 1, so a reader that counted from 0 would miss or misplace the 7.
    SafeArray oneBased = SafeArray::ofDoubles(std::vector<double>{7, 8}, 1);
    SafeArray booleans(automation::VT_BOOL, {{0, 2}});
    // Only element 0 is set; element 1 keeps its initial false, which gives the expected {-1, 0}.
    booleans.putElement(std::vector<std::int32_t>{0}, Variant(true));
    const Case cases[] = {
        {"double", Variant(2.25), false, {2.25}},
        {"short", Variant(std::int16_t{-7}), false, {-7}},
        {"boolean", Variant(true), false, {-1}},
        {"numeric text", Variant("12.5"), false, {12.5}},
        {"floats", Variant(SafeArray::ofFloats(floats)), true, {1.5, -2.0}},
        {"shorts", Variant(SafeArray::ofShorts(shorts)), true, {-3, 4}},
        {"bytes", Variant(SafeArray::ofBytes(bytes)), true, {0, 255}},
        {"variants", Variant(SafeArray::ofVariants(variants)), true, {2, 3.5, -1}},
        {"lower bound 1", Variant(oneBased), true, {7, 8}},
        {"booleans", Variant(booleans), true, {-1, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<BlockValue> v = readBlockValue(c.value);
        // The check must stop the test, since the lines after it dereference the optional.
        ASSERT_TRUE(v) << c.name;
        EXPECT_EQ(v->array, c.array) << c.name;
        EXPECT_EQ(v->samples, c.expected) << c.name;
    }
}

TEST(BlockValueTest, RefusesWhatIsNotANumberOrAOneDimensionalArrayOfNumbers) {
    // One element that is no number refuses the whole array, even though the 1 before it is fine.
    const std::vector<Variant> withText = {Variant(1), Variant("one")};
    struct Case {
        const char* name;
        Variant value;
    };
    // An array typed as strings is refused although "1" and "2" are numeric, while numeric text is
    // taken alone or inside an array of variants.
    const Case cases[] = {
        {"empty", Variant()},
        {"null", Variant::null()},
        {"error", Variant::error(automation::E_FAIL)},
        {"object", Variant(automation::makeRef<automation::CallbackSink>(nullptr))},
        {"text that is no number", Variant("twelve")},
        {"empty array", Variant(SafeArray(automation::VT_R8, {{0, 0}}))},
        {"two dimensions", Variant(SafeArray::ofDoubles2D(2, 2, std::vector<double>{1, 2, 3, 4}))},
        {"variant that is no number", Variant(SafeArray::ofVariants(withText))},
        {"strings", Variant(SafeArray::ofStrings(std::vector<std::string>{"1", "2"}))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(readBlockValue(c.value)) << c.name;
}

TEST(BlockValueTest, StoredTextRoundTripsExactlyAndRefusesAnythingElse) {
    const BlockValue values[] = {
        BlockValue::scalar(0.1),
        BlockValue::scalar(-1e300),
        {{1.0 / 3.0, 2, -0.0, 5e-324}, true},
    };
    // 1/3 and 0.1 have no exact binary form and 5e-324 is the smallest positive double, so text
    // with too few digits would not compare equal.
    for (const BlockValue& v : values) {
        const std::optional<BlockValue> back = parseValueText(valueText(v), 16);
        ASSERT_TRUE(back) << valueText(v);
        EXPECT_EQ(back->array, v.array);
        EXPECT_EQ(back->samples, v.samples);
    }
    EXPECT_EQ(valueText({{1, 2.5}, true}), "[1, 2.5]");
    // The whole text must be one number or one flat list: "[1,2]x" fails on what follows the list,
    // "[[1]]" on its nesting.
    for (const char* bad : {"", "[]", "[1,", "[1 2]", "1 2", "abc", "[1,2]x", "[[1]]", "0x10"})
        EXPECT_FALSE(parseValueText(bad, 16)) << bad;
    // The second argument is the largest count taken: three numbers against 2 fail, two pass, and
    // blanks around the parts do not matter.
    EXPECT_FALSE(parseValueText("[1, 2, 3]", 2)) << "more numbers than allowed";
    EXPECT_TRUE(parseValueText(" [ 1 , 2 ] ", 2));
}

} // namespace
} // namespace korvex::testing
