/*
 * Checks the Fourier routines against a reference DFT, against signals whose spectrum is known in
 * closed form, and against small sums worked by hand. The transforms overwrite their float array,
 * so tests that need the input afterwards copy it first. Two conventions run through the cases:
 * the forward transform has a positive exponent, and the inverses scale differently, the complex
 * one leaving a factor n while the real one gives back the original samples. The spectral cases
 * run once for each value of a bool parameter; the window cases take no parameter.
 */
#include "analysis/korvex_analysis.h"
#include "analysis_test_support.h"

#include <algorithm>
#include <numeric>

namespace korvex::analysis::test {
namespace {

using Complex = std::complex<double>;

class SpectralTest : public KernelPathTest {};
INSTANTIATE_TEST_SUITE_P(Paths, SpectralTest, ::testing::Values(false, true), kernelPathName);

// Gives the magnitude that error limits are scaled by, since float rounding grows with the size of
// the spectrum. An empty vector yields 0.
double maxAbs(const std::vector<Complex>& v) {
    double m = 0;
    for (const Complex& c : v) m = std::max(m, std::abs(c));
    return m;
}

TEST_P(SpectralTest, ComplexFftMatchesDftBothSignsAtEverySize) {
    for (int n : {1, 2, 4, 8, 16, 32, 64, 128, 512, 2048}) {
        auto data = randomSignal(2 * n, 100 + n);
        std::vector<Complex> x(n);
        // The float array interleaves real and imaginary parts, so point i lies at 2i and 2i + 1
        // and n points need 2n floats.
        for (int i = 0; i < n; ++i) x[i] = {data[2 * i], data[2 * i + 1]};
        for (int inverse : {0, 1}) {
            // Flag 0 pairs with exponent sign +1 and the inverse with -1, so swapping these signs
            // would conjugate the kernel and break the comparison.
            auto ref = referenceDft(x, inverse ? -1 : +1);
            auto work = data;
            // The inverse is requested with -1 here and with 1 in the round-trip test, so both
            // nonzero values have to select it.
            qmComplexFFT(n, static_cast<korvex_bool>(inverse ? -1 : 0), work.data());
            // The limit is relative to the largest bin but does not fall below 1e-6, which keeps
            // small spectra from demanding more than float precision.
            const double tolerance = 1e-6 * std::max(1.0, maxAbs(ref));
            for (int k = 0; k < n; ++k) {
                ASSERT_NEAR(work[2 * k], ref[k].real(), tolerance) << "n=" << n << " k=" << k;
                ASSERT_NEAR(work[2 * k + 1], ref[k].imag(), tolerance) << "n=" << n << " k=" << k;
            }
        }
    }
}

TEST_P(SpectralTest, ComplexInverseOfForwardIsNTimesInput) {
    for (int n : {16, 32, 1024, 8192}) {
        const auto data = randomSignal(2 * n, 7);
        auto work = data;
        qmComplexFFT(n, 0, work.data());
        qmComplexFFT(n, 1, work.data());
        // Neither direction divides by n: with n = 16 a sample of 0.5 comes back as 8. The limit
        // grows with n for the same reason.
        for (int i = 0; i < 2 * n; ++i) ASSERT_NEAR(work[i], n * data[i], 2e-5 * n) << n;
    }
}

TEST_P(SpectralTest, RealFftPackedLayoutAndRoundTrip) {
    std::vector<float> d{1, 2, 3, 4};
    qmRealFFT(4, 0, d.data());
    // Packed layout: slot 0 is the sum 1+2+3+4 = 10, slot 1 the alternating sum 1-2+3-4 = -2, and
    // slots 2 and 3 are bin 1, 1+2i-3-4i = -2-2i. A negative exponent would turn the last value
    // into +2.
    EXPECT_EQ(d, (std::vector<float>{10, -2, -2, -2}));
    qmRealFFT(4, 1, d.data());
    // Unlike the complex inverse, this one is already scaled, so no division by n follows.
    EXPECT_EQ(d, (std::vector<float>{1, 2, 3, 4}));

    std::vector<float> two{5, 3};
    qmRealFFT(2, 0, two.data());
    EXPECT_EQ(two, (std::vector<float>{8, 2}));
}

TEST_P(SpectralTest, RealFftMatchesDftWithPositiveSign) {
    for (int n : {8, 16, 32, 64, 256, 1024, 4096}) {
        const auto data = randomSignal(n, n);
        auto ref = referenceDft(std::vector<Complex>(data.begin(), data.end()), +1);
        auto work = data;
        qmRealFFT(n, 0, work.data());
        const double tolerance = 2e-6 * maxAbs(ref);
        EXPECT_NEAR(work[0], ref[0].real(), tolerance);
        // Bins 0 and n/2 of a real signal have no imaginary part, so the real value of bin n/2
        // takes the slot where bin 0's imaginary part would be. The loop below therefore covers
        // bins 1 to n/2 - 1.
        EXPECT_NEAR(work[1], ref[n / 2].real(), tolerance);
        for (int k = 1; k < n / 2; ++k) {
            ASSERT_NEAR(work[2 * k], ref[k].real(), tolerance) << "n=" << n << " k=" << k;
            ASSERT_NEAR(work[2 * k + 1], ref[k].imag(), tolerance) << "n=" << n << " k=" << k;
        }
        qmRealFFT(n, 1, work.data());
        for (int i = 0; i < n; ++i) ASSERT_NEAR(work[i], data[i], 2e-6) << "n=" << n;
    }
}

TEST_P(SpectralTest, CountsThatAreNotPowersOfTwoLeaveDataUntouched) {
    for (int n : {0, -4, 3, 6, 12, 1000}) {
        // Sized so that 1000 complex points, 2000 floats, would still fit if a count were wrongly
        // accepted; the comparison then reports the change instead of the test overrunning its
        // buffer.
        std::vector<float> data(2 * 1024 + 8, 1.5f);
        const auto before = data;
        qmComplexFFT(n, 0, data.data());
        qmRealFFT(n, 0, data.data());
        qmRealPowerSpectrum(n, data.data());
        EXPECT_EQ(data, before) << n;
    }
    std::vector<float> one{3.0f};
    qmRealFFT(1, 0, one.data()); // a real transform needs two samples
    qmComplexFFT(1, 0, one.data()); // nothing to do for one complex point (reads 2 floats)
    EXPECT_EQ(one[0], 3.0f);
}

TEST_P(SpectralTest, HarmonicAmplitudeOfKnownSignals) {
    constexpr int n = 64;
    std::vector<float> d(n);
    // The phase of 0.3 splits harmonic 5 over real and imaginary parts, so its amplitude comes out
    // right only if both are combined.
    for (int j = 0; j < n; ++j)
        d[j] = 0.75f + 2.5f * static_cast<float>(std::cos(2 * M_PI * 5 * j / n + 0.3)) +
               1.25f * static_cast<float>(std::cos(M_PI * j)); // Nyquist
    qmRealFFT(n, 0, d.data());
    const struct {
        int harmonic;
        float amplitude;
    } cases[] = {{0, 0.75f}, {5, 2.5f}, {3, 0.0f}, {n / 2, 1.25f}};
    // Scaling differs by bin. Harmonic 5 has magnitude 64 * 2.5 / 2 = 80 and needs the factor 2/n,
    // while bin 0 (48) and the Nyquist bin (80) need 1/n to give 0.75 and 1.25.
    for (const auto& c : cases) {
        // Starting at -1 shows that the result was written, even for harmonic 3, whose expected
        // amplitude is 0.
        float mag = -1;
        ASSERT_EQ(qmRealFFTMag(n, c.harmonic, d.data(), &mag), 1);
        EXPECT_NEAR(mag, c.amplitude, 1e-5) << c.harmonic;
    }
    // A harmonic above n/2, a negative one, or a count that is no power of two returns 0 and
    // leaves the output alone.
    float untouched = 42.0f;
    EXPECT_EQ(qmRealFFTMag(n, n / 2 + 1, d.data(), &untouched), 0);
    EXPECT_EQ(qmRealFFTMag(n, -1, d.data(), &untouched), 0);
    EXPECT_EQ(qmRealFFTMag(12, 1, d.data(), &untouched), 0);
    EXPECT_EQ(untouched, 42.0f);

    std::vector<float> c8(8);
    for (int j = 0; j < 8; ++j) c8[j] = static_cast<float>(std::cos(2 * M_PI * j / 8));
    qmRealFFT(8, 0, c8.data());
    float mag = 0;
    EXPECT_EQ(qmRealFFTMag(8, 1, c8.data(), &mag), 1);
    EXPECT_NEAR(mag, 1.0f, 1e-6);
    EXPECT_EQ(qmRealFFTMag(8, 5, c8.data(), &mag), 0);
}

TEST_P(SpectralTest, PeriodogramSumsToMeanSquare) {
    for (int n : {2, 16, 1024}) {
        const auto data = randomSignal(n, 3 * n);
        const double meanSquare =
            std::inner_product(data.begin(), data.end(), data.begin(), 0.0) / n;
        auto p = data;
        qmRealPowerSpectrum(n, p.data());
        // The one-sided spectrum occupies the first n/2 + 1 floats, and the rest of the array is
        // not part of the sum.
        const double total = std::accumulate(p.begin(), p.begin() + n / 2 + 1, 0.0);
        EXPECT_NEAR(total, meanSquare, 1e-5 * meanSquare) << n;
        EXPECT_TRUE(std::all_of(p.begin(), p.begin() + n / 2 + 1, [](float v) { return v >= 0; }));
    }
    std::vector<float> constant(32, -3.0f);
    qmRealPowerSpectrum(32, constant.data());
    // A constant has all its power in bin 0, as the squared mean (-3)^2 = 9. Bin 16 is the Nyquist
    // bin and must vanish too.
    EXPECT_FLOAT_EQ(constant[0], 9.0f);
    for (int k = 1; k <= 16; ++k) EXPECT_NEAR(constant[k], 0.0f, 1e-10) << k;
}

TEST_P(SpectralTest, ConvolutionIsCircularAndDeconvolutionUndoesIt) {
    constexpr int n = 32;
    const auto data = randomSignal(n, 5);
    std::vector<float> out(n);
    // A response of a single 1 at lag 0 has a spectrum of 1 everywhere, so convolving and
    // deconvolving must both return the data.
    const float delta[] = {1.0f};
    for (int deconvolve : {0, 1}) {
        ASSERT_EQ(qmConvolution(n, data.data(), 1, delta, deconvolve, out.data()), 1);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(out[i], data[i], 1e-6) << i;
    }

    // r(0), r(1), r(2), r(-2), r(-1)
    const std::vector<float> response{0.5f, 0.25f, -0.125f, 0.0625f, 0.75f};
    ASSERT_EQ(qmConvolution(n, data.data(), 5, response.data(), 0, out.data()), 1);
    const int lags[] = {0, 1, 2, -2, -1};
    for (int k = 0; k < n; ++k) {
        double expected = 0;
        // The % operator keeps the sign of its left operand, hence the added n: for k = 0 and lag
        // 2, -2 becomes 30, the wrapped index.
        for (int i = 0; i < 5; ++i) expected += response[i] * data[((k - lags[i]) % n + n) % n];
        ASSERT_NEAR(out[k], expected, 1e-5) << k;
    }
    std::vector<float> restored(n);
    ASSERT_EQ(qmConvolution(n, out.data(), 5, response.data(), 1, restored.data()), 1);
    // The limit is looser than for the forward direction because dividing by the response spectrum
    // can magnify rounding errors.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(restored[i], data[i], 1e-4) << i;

    // In place: the output may be the data array.
    auto inPlace = data;
    ASSERT_EQ(qmConvolution(n, inPlace.data(), 5, response.data(), 0, inPlace.data()), 1);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(inPlace[i], out[i], 1e-6);
}

TEST_P(SpectralTest, ConvolutionRefusesCountsItCannotUse) {
    const std::vector<float> data(16, 1.0f), response(17, 1.0f);
    // The filler 7 reveals a write by any of the refused calls.
    std::vector<float> out(16, 7.0f);
    EXPECT_EQ(qmConvolution(16, data.data(), 17, response.data(), 0, out.data()), 0);
    EXPECT_EQ(qmConvolution(16, data.data(), 0, response.data(), 0, out.data()), 0);
    EXPECT_EQ(qmConvolution(12, data.data(), 3, response.data(), 0, out.data()), 0);
    EXPECT_EQ(qmCorrelation(12, data.data(), data.data(), out.data()), 0);
    EXPECT_EQ(qmCorrelation(1, data.data(), data.data(), out.data()), 0);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 7.0f; }));
}

TEST_P(SpectralTest, DeconvolutionByZeroComponentsGivesZeroNotInfinity) {
    constexpr int n = 8;
    const std::vector<float> data{1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<float> response{0.5f, 0.5f, 0.0f}; // r(0) = r(1): zero at Nyquist
    std::vector<float> out(n);
    ASSERT_EQ(qmConvolution(n, data.data(), 3, response.data(), 1, out.data()), 1);
    // The alternating sum of the data is -4 and that of the response is 0, so an unguarded
    // division would give an infinity that the inverse transform spreads over the whole output.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
}

TEST_P(SpectralTest, CorrelationMatchesLaggedSumAndPeaksAtZero) {
    constexpr int n = 64;
    const auto a = randomSignal(n, 21), b = randomSignal(n, 22);
    std::vector<float> out(n);
    ASSERT_EQ(qmCorrelation(n, a.data(), b.data(), out.data()), 1);
    for (int lag = 0; lag < n; ++lag) {
        double expected = 0;
        // The lag shifts the first argument; exchanging a and b would mirror the result around lag
        // 0.
        for (int k = 0; k < n; ++k) expected += a[(k + lag) % n] * b[k];
        ASSERT_NEAR(out[lag], expected, 1e-4) << lag;
    }
    ASSERT_EQ(qmCorrelation(n, a.data(), a.data(), out.data()), 1);
    // At lag 0 the sum is the signal's sum of squares, which no other circular lag can exceed.
    EXPECT_EQ(std::max_element(out.begin(), out.end()) - out.begin(), 0);
}

TEST(WindowData, WeightsOfEachWindowType) {
    // With five points the weights are symmetric about index 2. At index 1 Welch gives 1 - (1/2)^2
    // = 0.75 and Blackman 0.42 - 0 - 0.08 = 0.34. The unlisted types 7 and -1 must act as the
    // rectangle.
    const struct {
        int type;
        std::vector<float> weights; // n = 5
    } cases[] = {
        {DIGITAL_WINDOW_RECTANGLE, {1, 1, 1, 1, 1}},
        {7, {1, 1, 1, 1, 1}},
        {-1, {1, 1, 1, 1, 1}},
        {DIGITAL_WINDOW_PARZEN, {0, 0.5f, 1, 0.5f, 0}},
        {DIGITAL_WINDOW_BARTLETT, {0, 0.5f, 1, 0.5f, 0}},
        {DIGITAL_WINDOW_HANNING, {0, 0.5f, 1, 0.5f, 0}},
        {DIGITAL_WINDOW_WELCH, {0, 0.75f, 1, 0.75f, 0}},
        {DIGITAL_WINDOW_HAMMING, {0.08f, 0.54f, 1, 0.54f, 0.08f}},
        {DIGITAL_WINDOW_BLACKMAN, {0, 0.34f, 1, 0.34f, 0}},
    };
    for (const auto& c : cases) {
        // Samples of 2 rather than 1 prove that weights multiply the data instead of replacing it.
        std::vector<float> d{2, 2, 2, 2, 2};
        qmWindowData(5, c.type, d.data());
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(d[i], 2 * c.weights[i], 1e-6) << c.type << " " << i;
    }
    // A window formula that divides by n - 1 has no meaning for one sample, which must stay as it
    // is.
    std::vector<float> single{3.0f};
    qmWindowData(1, DIGITAL_WINDOW_HANNING, single.data());
    EXPECT_EQ(single[0], 3.0f);
    std::vector<float> even(6, 1.0f);
    qmWindowData(6, DIGITAL_WINDOW_HANNING, even.data());
    // With an even count no sample sits on the peak, so symmetry is checked on the pairs 0/5, 1/4
    // and 2/3.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(even[i], even[5 - i]);
    EXPECT_EQ(even[0], 0.0f);
}

} // namespace
} // namespace korvex::analysis::test
