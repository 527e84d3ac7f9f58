/*
 * Checks the sorting, statistics, interpolation, matrix, curve fitting, complex arithmetic,
 * integration and differentiation routines on inputs small enough to verify by hand. Matrices are
 * flat row-major float arrays and complex values are interleaved pairs. Many of the routines
 * return 1 for done and 0 for refused, and the refusal cases often prefill the output to show that
 * it was not written. A return of 1 is not always enough: a singular matrix is reported through
 * its determinant instead. The tests share no state, and multiply is the one local helper.
 */
#include "analysis/korvex_analysis.h"
#include "analysis_test_support.h"

#include <algorithm>

namespace korvex::analysis::test {
namespace {

TEST(ShellSort, SortsAscendingIncludingDuplicatesAndReverseRuns) {
    const std::vector<std::vector<float>> cases{
        {2, 3, 1}, {5, 4, 3, 2, 1}, {1, 1, 0, 1, 0}, {-0.5f, 3e30f, -3e30f, 0}};
    // Taken by value because the sort works in place and the table is const.
    for (auto v : cases) {
        auto expected = v;
        std::sort(expected.begin(), expected.end());
        qmShellSort(static_cast<int32_t>(v.size()), v.data());
        EXPECT_EQ(v, expected);
    }
    std::vector<float> reversed(100);
    for (int i = 0; i < 100; ++i) reversed[i] = 100.0f - i;
    qmShellSort(100, reversed.data());
    EXPECT_TRUE(std::is_sorted(reversed.begin(), reversed.end()));
    std::vector<float> partial{3, 2, 1};
    qmShellSort(2, partial.data()); // only the described elements
    EXPECT_EQ(partial, (std::vector<float>{2, 3, 1}));
}

TEST(Statistics, SampleMomentsAndDegenerateCounts) {
    const float values[] = {1, 2, 3, 4};
    float mean, var, sd, ad;
    qmStatistics(4, values, &mean, &var, &sd, &ad);
    EXPECT_FLOAT_EQ(mean, 2.5f);
    // The deviations are -1.5, -0.5, 0.5 and 1.5. Their squares add up to 5 and are divided by n -
    // 1 = 3, whereas the mean absolute deviation divides its sum of 4 by n = 4.
    EXPECT_FLOAT_EQ(var, 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(sd, std::sqrt(5.0f / 3.0f));
    EXPECT_FLOAT_EQ(ad, 1.0f);

    const float one[] = {7.5f};
    // With one value the divisor n - 1 would be 0, so the spread results are defined as 0.
    qmStatistics(1, one, &mean, &var, &sd, &ad);
    EXPECT_EQ(mean, 7.5f);
    EXPECT_EQ(var, 0.0f);
    EXPECT_EQ(sd, 0.0f);
    EXPECT_EQ(ad, 0.0f);

    // The 9s make sure that a zero count still writes zeros. The null pointer is acceptable
    // because there is nothing to read.
    mean = var = sd = ad = 9.0f;
    qmStatistics(0, nullptr, &mean, &var, &sd, &ad);
    EXPECT_EQ(mean + var + sd + ad, 0.0f);

    // A constant that the float mean cannot represent exactly still gives a variance >= 0.
    std::vector<float> constant(1000, 0.1f);
    qmStatistics(1000, constant.data(), &mean, &var, &sd, &ad);
    EXPECT_GE(var, 0.0f);
    // A variance rounded slightly below zero would turn the square root into NaN.
    EXPECT_FALSE(std::isnan(sd));
}

TEST(Interpolate, PolynomialThroughPointsAndEqualAbscissas) {
    const float x[] = {0, 1, 2}, y[] = {0, 1, 4};
    float value = 0, error = 0;
    // The points lie on y = x^2, so x = 3 tests extrapolation beyond the last point and x = 1.5
    // tests a value between points.
    EXPECT_EQ(qmInterpolate(3, x, y, 3.0f, &value, &error), 1);
    EXPECT_NEAR(value, 9.0f, 1e-5);
    EXPECT_EQ(qmInterpolate(3, x, y, 1.5f, &value, &error), 1);
    EXPECT_NEAR(value, 2.25f, 1e-6);

    // Unordered abscissas: the cubic x^3 - x through four points.
    const float xs[] = {2, -1, 0.5f, 3}, ys[] = {6, 0, -0.375f, 24};
    EXPECT_EQ(qmInterpolate(4, xs, ys, 1.0f, &value, &error), 1);
    EXPECT_NEAR(value, 0.0f, 1e-5);

    // Two equal abscissas make a difference of 0 that the interpolation would have to divide by,
    // so the call is refused even though the third point is distinct.
    const float same[] = {1, 1, 2};
    EXPECT_EQ(qmInterpolate(3, same, y, 0.5f, &value, &error), 0);

    const float single[] = {5};
    error = -1;
    // y + 2 points at the value 4. One point fixes a constant, so the result is 4 wherever it is
    // evaluated, here at 0 rather than at 5.
    EXPECT_EQ(qmInterpolate(1, single, y + 2, 0.0f, &value, &error), 1);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(error, -1.0f); // not written for one point
    EXPECT_EQ(qmInterpolate(0, x, y, 0.0f, &value, &error), 0);
}

// Multiplies two n x n matrices. The check inside is non-fatal, so a refused product is recorded
// and the caller goes on with the zero-filled result.
std::vector<float> multiply(int n, const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> r(n * n);
    EXPECT_EQ(qmMatrixMultiply(n, n, a.data(), n, n, b.data(), MATRIX_MULTIPLY_POSITIVE, r.data()),
              1);
    return r;
}

TEST(MatrixInvert, SmallCasesAndSingularity) {
    float det = 0;
    std::vector<float> identity{1, 0, 0, 1};
    EXPECT_EQ(qmMatrixInvert(2, identity.data(), &det), 1);
    EXPECT_EQ(det, 1.0f);
    EXPECT_EQ(identity, (std::vector<float>{1, 0, 0, 1}));

    // The zero in the first pivot position forces a row exchange, which flips the determinant's
    // sign to -1. The matrix is its own inverse.
    std::vector<float> swap{0, 1, 1, 0};
    EXPECT_EQ(qmMatrixInvert(2, swap.data(), &det), 1);
    EXPECT_EQ(det, -1.0f);
    EXPECT_EQ(swap, (std::vector<float>{0, 1, 1, 0}));

    // 1*4 - 2*2 = 0. The call still returns 1, so a caller has to test the determinant before
    // using the matrix as an inverse.
    std::vector<float> singular{1, 2, 2, 4};
    EXPECT_EQ(qmMatrixInvert(2, singular.data(), &det), 1);
    EXPECT_EQ(det, 0.0f);

    // The true determinant, 1e-21, is representable as a float, so the 0 comes from the cutoff and
    // not from underflow. The running product is 1e-14 after two columns and crosses the limit at
    // the third.
    std::vector<float> tiny{1e-7f, 0, 0, 0, 1e-7f, 0, 0, 0, 1e-7f};
    EXPECT_EQ(qmMatrixInvert(3, tiny.data(), &det), 1);
    EXPECT_EQ(det, 0.0f); // the running determinant falls below 1e-20

    // Order 1 is refused although 4 has an inverse, and the array keeps its value.
    std::vector<float> one{4};
    EXPECT_EQ(qmMatrixInvert(1, one.data(), &det), 0);
    EXPECT_EQ(one[0], 4.0f);
}

TEST(MatrixInvert, ProductWithInverseIsIdentity) {
    constexpr int n = 6;
    auto m = randomSignal(n * n, 77);
    for (int i = 0; i < n; ++i) m[i * n + i] += 0.5f; // keep it comfortably regular
    m[0] = 0.0f; // forces a row exchange at the first column
    auto inverse = m;
    float det = 0;
    ASSERT_EQ(qmMatrixInvert(n, inverse.data(), &det), 1);
    // A determinant of 0 would mean that the matrix was treated as singular, and the product below
    // would then prove nothing.
    EXPECT_NE(det, 0.0f);
    const auto product = multiply(n, m, inverse);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            EXPECT_NEAR(product[r * n + c], r == c ? 1.0f : 0.0f, 1e-4) << r << "," << c;
}

TEST(MatrixTranspose, SquareRectangularAndRefused) {
    std::vector<float> m(8);
    for (int i = 0; i < 8; ++i) m[i] = static_cast<float>(i);
    EXPECT_EQ(qmMatrixTranspose(2, 4, m.data()), 1);
    // The rows 0 1 2 3 and 4 5 6 7 become four rows of two, in the same storage.
    EXPECT_EQ(m, (std::vector<float>{0, 4, 1, 5, 2, 6, 3, 7}));

    for (auto [rows, cols] : {std::pair{3, 3}, {5, 7}, {7, 5}, {1, 6}, {16, 9}}) {
        std::vector<float> a(rows * cols);
        for (int i = 0; i < rows * cols; ++i) a[i] = static_cast<float>(i);
        ASSERT_EQ(qmMatrixTranspose(rows, cols, a.data()), 1);
        // Every element starts with its own index as its value, so its origin stays visible. In
        // the 5 x 7 case element (1,2) holds 9 and must end up at 2*5 + 1 = 11.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                ASSERT_EQ(a[c * rows + r], static_cast<float>(r * cols + c)) << rows << "x" << cols;
    }
    std::vector<float> single{3};
    // A 1 x 1 matrix is refused, while the 1 x 6 row above is accepted.
    EXPECT_EQ(qmMatrixTranspose(1, 1, single.data()), 0);
    // The product of -2 and -3 is a positive 6, so a check of the element count alone would let
    // these dimensions through.
    EXPECT_EQ(qmMatrixTranspose(-2, -3, single.data()), 0);
}

TEST(MatrixAddSum, AddsOrSubtractsForAnyTrueFlag) {
    const std::vector<float> b{1, 2, 3, 4};
    // Both 1 and -1 must mean subtract, since either may stand for true; a comparison with 1 alone
    // would fail the second pass.
    for (korvex_bool flag : {korvex_bool{1}, korvex_bool{-1}}) {
        std::vector<float> a{10, 10, 10, 10};
        EXPECT_EQ(qmMatrixAddSum(2, 2, flag, a.data(), b.data()), 1);
        EXPECT_EQ(a, (std::vector<float>{9, 8, 7, 6}));
    }
    std::vector<float> a{10, 10, 10, 10};
    EXPECT_EQ(qmMatrixAddSum(2, 2, 0, a.data(), b.data()), 1);
    EXPECT_EQ(a, (std::vector<float>{11, 12, 13, 14}));
    EXPECT_EQ(qmMatrixAddSum(1, 1, 0, a.data(), b.data()), 0);
    EXPECT_EQ(qmMatrixAddSum(-2, -2, 0, a.data(), b.data()), 0);
    // Still the 11 from the addition, so the two refused calls changed nothing here.
    EXPECT_EQ(a[0], 11.0f);
}

TEST(MatrixMultiply, ProductTypesAndNonConformableShapes) {
    const std::vector<float> a{1, 2, 3, 4, 5, 6}; // 2 x 3
    const std::vector<float> b{1, 0, 0, 1, 1, 1}; // 3 x 2
    const std::vector<float> product{4, 5, 10, 11};
    // The starting value 100 separates the types that overwrite the result from those that
    // accumulate: the first product element, 4, gives 4, -4, 104 or 96. The unlisted types 0 and 5
    // must behave like RESULT_PLUS.
    const struct {
        int type;
        std::vector<float> expected; // result starting from 100 everywhere
    } cases[] = {
        {MATRIX_MULTIPLY_POSITIVE, product},
        {MATRIX_MULTIPLY_NEGATIVE, {-4, -5, -10, -11}},
        {MATRIX_MULTIPLY_RESULT_PLUS, {104, 105, 110, 111}},
        {MATRIX_MULTIPLY_RESULT_MINUS, {96, 95, 90, 89}},
        {0, {104, 105, 110, 111}},
        {5, {104, 105, 110, 111}},
    };
    for (const auto& c : cases) {
        std::vector<float> r(4, 100.0f);
        EXPECT_EQ(qmMatrixMultiply(2, 3, a.data(), 3, 2, b.data(), c.type, r.data()), 1);
        EXPECT_EQ(r, c.expected) << c.type;
    }
    std::vector<float> r(4, 100.0f);
    // Two multiplicand columns but three multiplier rows: the sum would read past A's rows.
    EXPECT_EQ(qmMatrixMultiply(3, 2, a.data(), 3, 2, b.data(), 1, r.data()), 0);
    // Zero rows count as success with nothing to do, so a return of 1 does not imply that the
    // result was written.
    EXPECT_EQ(qmMatrixMultiply(0, 3, a.data(), 3, 2, b.data(), 1, r.data()), 1);
    EXPECT_EQ(r, std::vector<float>(4, 100.0f));
    // More multiplicand columns than multiplier rows: A's row length only; the sum uses 2.
    EXPECT_EQ(qmMatrixMultiply(2, 3, a.data(), 2, 2, b.data(), 1, r.data()), 1);
    // The first two rows of b form an identity matrix, so the result is the first two columns of
    // a, taken with a row length of 3.
    EXPECT_EQ(r, (std::vector<float>{1, 2, 4, 5}));
}

TEST(CurveFit, RecoversPolynomialsAndRefusesBadInput) {
    const float x3[] = {0, 1, 2}, y3[] = {1, 3, 5};
    float line[2] = {};
    EXPECT_EQ(qmCurveFit(3, 1, x3, y3, line), 1);
    // The points lie on y = 1 + 2x, which shows that coefficients are stored from the constant
    // term upwards.
    EXPECT_NEAR(line[0], 1.0f, 1e-5);
    EXPECT_NEAR(line[1], 2.0f, 1e-5);

    std::vector<float> x, y;
    for (int i = 0; i < 21; ++i) {
        // Keeping the abscissas within about -1 to 1 keeps their powers small, which helps the fit
        // stay accurate in float.
        const float t = -1.0f + 0.1f * i;
        x.push_back(t);
        y.push_back(0.5f - 1.5f * t + 2.0f * t * t + 0.25f * t * t * t);
    }
    float cubic[4] = {};
    EXPECT_EQ(qmCurveFit(21, 3, x.data(), y.data(), cubic), 1);
    const float expected[] = {0.5f, -1.5f, 2.0f, 0.25f};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(cubic[k], expected[k], 1e-3) << k;

    float untouched[3] = {7, 7, 7};
    // Degree 33, degree 0 and a line through a single point are each refused without writing
    // coefficients.
    EXPECT_EQ(qmCurveFit(3, 33, x3, y3, untouched), 0);
    EXPECT_EQ(qmCurveFit(3, 0, x3, y3, untouched), 0);
    EXPECT_EQ(qmCurveFit(1, 1, x3, y3, untouched), 0);
    // Two distinct abscissas cannot fix a parabola: the normal matrix is singular.
    const float twoX[] = {0, 0, 1, 1}, twoY[] = {1, 1, 2, 2};
    EXPECT_EQ(qmCurveFit(4, 2, twoX, twoY, untouched), 0);
    EXPECT_EQ(untouched[0] + untouched[1] + untouched[2], 21.0f);
}

TEST(ComplexOp, EachOperationElementByElement) {
    const std::vector<float> a{1, 2, 0, 2, -1, 0}, b{3, -1, 0, 0, 2, 2};
    std::vector<float> r(6, 99.0f);
    qmComplexOp(3, COMPLEX_ADD, a.data(), b.data(), r.data());
    EXPECT_EQ(r, (std::vector<float>{4, 1, 0, 2, 1, 2}));
    qmComplexOp(3, COMPLEX_SUBTRACT, a.data(), b.data(), r.data());
    EXPECT_EQ(r, (std::vector<float>{-2, 3, 0, 2, -3, -2}));
    qmComplexOp(3, COMPLEX_MULTIPLY, a.data(), b.data(), r.data());
    // For the first pair, (1 + 2i)(3 - i) = 3 - i + 6i + 2 = 5 + 5i.
    EXPECT_EQ(r, (std::vector<float>{5, 5, 0, 0, -2, -2}));
    qmComplexOp(3, COMPLEX_DIVISION, a.data(), b.data(), r.data());
    EXPECT_FLOAT_EQ(r[0], 0.1f); // (1 + 2i) / (3 - i) = 0.1 + 0.7i
    EXPECT_FLOAT_EQ(r[1], 0.7f);
    EXPECT_EQ(r[2], 0.0f); // division by (0, 0)
    EXPECT_EQ(r[3], 0.0f);
    // The unlisted codes 0 and 9 must act as the polar conversion. It uses one operand, so the
    // second may be null, and it stores magnitude then angle: 2i becomes 2 and pi/2.
    for (int16_t polar : {int16_t{COMPLEX_POLAR}, int16_t{0}, int16_t{9}}) {
        qmComplexOp(3, polar, a.data(), nullptr, r.data());
        EXPECT_FLOAT_EQ(r[0], std::sqrt(5.0f));
        EXPECT_FLOAT_EQ(r[1], std::atan2(2.0f, 1.0f));
        EXPECT_EQ(r[2], 2.0f);
        EXPECT_EQ(r[3], 1.5707964f);
        EXPECT_EQ(r[4], 1.0f);
        EXPECT_EQ(r[5], 3.1415927f);
    }
    // For a negative real part and an imaginary part of -0, atan2 gives -pi, which lies outside
    // the documented range and has to be mapped to +pi.
    const std::vector<float> negativeZero{-1.0f, -0.0f, 0.0f, -3.0f};
    qmComplexOp(2, COMPLEX_POLAR, negativeZero.data(), nullptr, r.data());
    EXPECT_EQ(r[1], 3.1415927f); // kept in (-pi, pi]
    EXPECT_EQ(r[3], -1.5707964f);

    std::vector<float> inPlace = a;
    qmComplexOp(3, COMPLEX_ADD, inPlace.data(), b.data(), inPlace.data());
    EXPECT_EQ(inPlace, (std::vector<float>{4, 1, 0, 2, 1, 2}));
}

TEST(Integrate, SimpsonWeightsAndShortRanges) {
    const float ones[] = {1, 1, 1};
    // Simpson's rule gives (1 + 4*1 + 1) / 3 = 2, and the last argument is a starting value added
    // to it.
    EXPECT_FLOAT_EQ(qmIntegrate(0, 2, ones, 0.5f), 2.5f);
    // The 9s lie outside the range 2 to 4, so a wrong first index would show up in the sum.
    const float tail[] = {9, 9, 1, 1, 1};
    EXPECT_FLOAT_EQ(qmIntegrate(2, 4, tail, 0.0f), 2.0f);
    std::vector<float> square(9);
    for (int i = 0; i < 9; ++i) square[i] = static_cast<float>(i * i);
    EXPECT_NEAR(qmIntegrate(0, 8, square.data(), 0.0f), 512.0f / 3.0f, 1e-4); // exact for x^2
    // With just two samples both ends keep the weight 1/3, so the expected value is smaller than
    // the trapezoid's (1 + 4) / 2.
    EXPECT_FLOAT_EQ(qmIntegrate(1, 2, square.data(), 1.0f), 1.0f + (1.0f + 4.0f) / 3.0f);
    // A negative first index returns the starting value without adding any samples.
    EXPECT_EQ(qmIntegrate(-1, 2, square.data(), 3.0f), 3.0f);
}

TEST(Differentiate, SevenPointSlope) {
    std::vector<float> ramp(10);
    for (int i = 0; i < 10; ++i) ramp[i] = static_cast<float>(i);
    // The weights run 3, 2, 1, 0, -1, -2, -3 from the newest sample back, over 28. On the ramp at
    // index 9 that is 27 + 16 + 7 - 5 - 8 - 9 = 28, a slope of 1.
    EXPECT_FLOAT_EQ(qmDifferentiate(9, ramp.data()), 1.0f);
    // Index 6 is the first whose seven samples, 0 to 6, all exist.
    EXPECT_FLOAT_EQ(qmDifferentiate(6, ramp.data()), 1.0f);
    // The window sees element 0 seven times, and the weights add up to 0.
    EXPECT_EQ(qmDifferentiate(0, ramp.data()), 0.0f);
    // Near the start the missing samples read element 0: 3*2 + 2*1 + 0 ... = 8/28.
    EXPECT_FLOAT_EQ(qmDifferentiate(2, ramp.data()), 8.0f / 28.0f);
    EXPECT_EQ(qmDifferentiate(-5, ramp.data()), 0.0f);
}

} // namespace
} // namespace korvex::analysis::test
