/*
 * Checks readMeterValue, which turns the variant written to a meter's Value into up to four
 * pointer values. A scalar gives one value, a vector the mean of its elements and a matrix one
 * mean for each series. An empty result means the whole input is refused, whereas a result whose
 * value is missing means that the pointer keeps what it shows.
 */
#include "core/automation/safearray.h"
#include "gauges/meter_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace korvex::testing {
namespace {

using namespace automation;
using gauges::MeterReading;
using gauges::readMeterValue;

// A missing value becomes NaN, which equals nothing, so it cannot pass for an expected number in a
// comparison.
std::vector<float> valuesOf(const MeterReading& r) {
    std::vector<float> out;
    for (int i = 0; i < r.count; ++i)
        out.push_back(r.values[static_cast<std::size_t>(i)].value_or(NAN));
    return out;
}

TEST(MeterValuesTest, ScalarsConvertAsTheyWouldToAFloat) {
    struct Case {
        Variant value;
        float expected;
    };
    // True converts to -1, the automation form of true, and text is accepted when it reads as a
    // number.
    const Case cases[] = {{Variant(2.5f), 2.5f},
                          {Variant(7.25), 7.25f},
                          {Variant(std::int16_t{-3}), -3.0f},
                          {Variant("12.5"), 12.5f},
                          {Variant(true), -1.0f}};
    for (const Case& c : cases) {
        const auto r = readMeterValue(c.value);
        ASSERT_TRUE(r) << c.value.debugString();
        EXPECT_EQ(r->shape, MeterReading::Shape::Scalar);
        EXPECT_EQ(valuesOf(*r), std::vector<float>{c.expected}) << c.value.debugString();
    }
    // A variant that refers to another one is followed to the 4 it points at.
    Variant target(4.0f);
    EXPECT_EQ(valuesOf(*readMeterValue(Variant::byRef(target))), std::vector<float>{4.0f});
}

TEST(MeterValuesTest, AScalarThatIsNoNumberKeepsThePointerValue) {
    const auto r = readMeterValue(Variant("volts"));
    // The reading itself is accepted with a count of 1; only the value inside it is absent.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, 1);
    EXPECT_FALSE(r->values[0].has_value());
}

TEST(MeterValuesTest, AVectorGivesTheMeanOfItsElementsWhateverTheirType) {
    const std::vector<float> floats{1, 2, 3, 6};
    const std::vector<double> doubles{1.5, 2.5};
    const std::vector<std::int32_t> longs{10, 20, 30};
    const std::vector<std::uint8_t> bytes{200, 100};
    const std::vector<std::string> texts{"1", "3"};
    struct Case {
        SafeArray array;
        float mean;
    };
    // The means are 12 / 4, 4 / 2, 60 / 3, 300 / 2 and 4 / 2. The byte sum of 300 exceeds 255, so
    // it must be added up in a wider type. The extra arguments 5 and -1 must not affect the
    // result.
    const Case cases[] = {{SafeArray::ofFloats(floats), 3.0f},
                          {SafeArray::ofDoubles(doubles, 5), 2.0f},
                          {SafeArray::ofLongs(longs, -1), 20.0f},
                          {SafeArray::ofBytes(bytes), 150.0f},
                          {SafeArray::ofStrings(texts), 2.0f}};
    for (const Case& c : cases) {
        const auto r = readMeterValue(Variant(c.array));
        ASSERT_TRUE(r) << varTypeName(c.array.elementType());
        EXPECT_EQ(r->shape, MeterReading::Shape::Series);
        EXPECT_EQ(valuesOf(*r), std::vector<float>{c.mean}) << varTypeName(c.array.elementType());
    }
}

TEST(MeterValuesTest, AMatrixGivesOneMeanPerSeriesUpToFour) {
    // Declared [series][samples]: row j is series j.
    const std::vector<double> two{1, 2, 3, 10, 20, 30};
    const auto r = readMeterValue(Variant(SafeArray::ofDoubles2D(2, 3, two)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->shape, MeterReading::Shape::Matrix);
    EXPECT_EQ(valuesOf(*r), (std::vector<float>{2, 20}));

    std::vector<float> six(6 * 2);
    // Integer division gives both samples of row j the value j, so the six means would be 0 to 5.
    // Series 4 and 5 are dropped without refusing the array.
    for (std::size_t i = 0; i < six.size(); ++i)
        six[i] = static_cast<float>(i / 2);
    const auto capped = readMeterValue(Variant(SafeArray::ofFloats2D(6, 2, six)));
    ASSERT_TRUE(capped);
    EXPECT_EQ(valuesOf(*capped), (std::vector<float>{0, 1, 2, 3}));
}

TEST(MeterValuesTest, ArraysWithNothingToShowAreRefused) {
    const std::vector<std::string> notNumbers{"1", "x"};
    SafeArray cube(VT_R4, {{0, 2}, {0, 2}, {0, 2}});
    // No samples, no series, an element that is not a number and a third dimension each refuse the
    // whole array. Text that is not a number is tolerated only as a scalar.
    const Variant refused[] = {Variant(SafeArray::vector(VT_R8, 0)),
                               Variant(SafeArray::matrix(VT_R4, 3, 0)),
                               Variant(SafeArray::matrix(VT_R4, 0, 3)),
                               Variant(SafeArray::ofStrings(notNumbers)), Variant(cube)};
    for (const Variant& v : refused)
        EXPECT_FALSE(readMeterValue(v)) << v.debugString();
}

TEST(MeterValuesTest, MeansThatAreNoFiniteNumberArePassedOn) {
    // The pointer decides: an infinity pegs, a NaN is refused.
    const std::vector<float> huge{3e38f, 3e38f};
    // The float sum 6e38 passes the type's limit of about 3.4e38 before it is divided by 2, so the
    // mean is infinite.
    const auto inf = readMeterValue(Variant(SafeArray::ofFloats(huge)));
    ASSERT_TRUE(inf);
    EXPECT_EQ(valuesOf(*inf), std::vector<float>{INFINITY});
    const std::vector<double> series{1, 2, NAN, 4};
    const auto nan = readMeterValue(Variant(SafeArray::ofDoubles2D(2, 2, series)));
    ASSERT_TRUE(nan);
    ASSERT_EQ(nan->count, 2);
    EXPECT_EQ(nan->values[0], 1.5f);
    // The fallback is 0 here, not NaN, so that a missing value would fail the check: the NaN must
    // really be stored. The first series is unaffected, with (1 + 2) / 2 = 1.5.
    EXPECT_TRUE(std::isnan(nan->values[1].value_or(0.0f)));
}

} // namespace
} // namespace korvex::testing
