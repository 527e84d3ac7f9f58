// The complex and real transforms on each kernel set the processor offers, at sizes whose pass
// schedules differ (odd and even powers, fused passes over the second-level cache, several
// cache blocks), against a double-precision transform, and the AVX-512 kernels against the
// AVX2 ones bit for bit.
#include "analysis/fft_engine.h"
#include "analysis/korvex_analysis.h"
#include "analysis_test_support.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace korvex::analysis::test {
namespace {

using Complex = std::complex<double>;

enum class Kernels { Avx512, Avx2, Portable };

std::string kernelsName(const ::testing::TestParamInfo<Kernels>& info) {
    switch (info.param) {
    case Kernels::Avx512:
        return "Avx512";
    case Kernels::Avx2:
        return "Avx2";
    case Kernels::Portable:
        return "Portable";
    }
    return "";
}

// Selects one kernel set for the test, skipping it where the processor lacks it.
void selectKernels(Kernels k) {
    forcePortablePaths(k == Kernels::Portable);
    limitFftToAvx2(k == Kernels::Avx2);
}
void restoreKernels() {
    forcePortablePaths(false);
    limitFftToAvx2(false);
}
bool kernelsAvailable(Kernels k) {
    restoreKernels();
    if (k == Kernels::Avx512) return fftUsesAvx512();
    if (k == Kernels::Avx2) return useVectorPaths();
    return true;
}

class FftKernelTest : public ::testing::TestWithParam<Kernels> {
protected:
    void SetUp() override {
        if (!kernelsAvailable(GetParam())) GTEST_SKIP() << "kernels not on this processor";
        selectKernels(GetParam());
    }
    void TearDown() override { restoreKernels(); }
};
INSTANTIATE_TEST_SUITE_P(Kernels, FftKernelTest,
                         ::testing::Values(Kernels::Avx512, Kernels::Avx2, Kernels::Portable),
                         kernelsName);

// F[k] = sum_j x[j] e^{sign 2 pi i jk/n} in double precision: radix-2 decimation in time after
// a bit-reversal permutation, with twiddles computed exactly for each index.
void referenceFft(std::vector<Complex>& a, int sign) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    std::vector<Complex> w(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k)
        w[k] = std::polar(1.0, sign * 2.0 * M_PI * static_cast<double>(k) / static_cast<double>(n));
    for (std::size_t half = 1; half < n; half *= 2) {
        const std::size_t stride = n / (2 * half);
        for (std::size_t b = 0; b < n; b += 2 * half)
            for (std::size_t k = 0; k < half; ++k) {
                const Complex t = w[k * stride] * a[b + k + half];
                a[b + k + half] = a[b + k] - t;
                a[b + k] += t;
            }
    }
}

// Sizes 2^12 ... 2^17 and 2^20 cover every schedule of the passes: a radix-2 stage fused into
// the first pass (odd powers), one to three fused pairs of passes, cache blocks of 2^8 and 2^10,
// and both ways of the last stages' bit reversal: tile by tile (2^12) and in blocks of two
// sizes (2^13; larger), each with blocks that map onto themselves and pairs of blocks swapped.
constexpr int kLargeSizes[] = {1 << 12, 1 << 13, 1 << 14, 1 << 15, 1 << 16, 1 << 17, 1 << 20};

TEST_P(FftKernelTest, LargeComplexTransformsMatchTheReference) {
    for (int n : kLargeSizes) {
        const auto data = randomSignal(2 * static_cast<std::size_t>(n), 31 + n);
        for (int inverse : {0, 1}) {
            std::vector<Complex> ref(n);
            for (int i = 0; i < n; ++i)
                ref[i] = {data[2 * i], data[2 * i + 1]};
            referenceFft(ref, inverse ? -1 : +1);
            double peak = 0;
            for (const Complex& c : ref)
                peak = std::max(peak, std::abs(c));
            auto work = data;
            qmComplexFFT(n, static_cast<korvex_bool>(inverse), work.data());
            double worst = 0;
            for (int k = 0; k < n; ++k)
                worst = std::max(worst, std::abs(Complex(work[2 * k], work[2 * k + 1]) - ref[k]));
            EXPECT_LT(worst, 1e-6 * peak) << "n=" << n << " inverse=" << inverse;
        }
    }
}

TEST_P(FftKernelTest, LargeRealTransformsMatchTheReferenceAndRoundTrip) {
    for (int n : {1 << 13, 1 << 14, 1 << 17}) {
        const auto data = randomSignal(static_cast<std::size_t>(n), 57 + n);
        std::vector<Complex> ref(data.begin(), data.end());
        referenceFft(ref, +1);
        double peak = 0;
        for (const Complex& c : ref)
            peak = std::max(peak, std::abs(c));
        auto work = data;
        qmRealFFT(n, 0, work.data());
        double worst =
            std::max(std::abs(work[0] - ref[0].real()), std::abs(work[1] - ref[n / 2].real()));
        for (int k = 1; k < n / 2; ++k)
            worst = std::max(worst, std::abs(Complex(work[2 * k], work[2 * k + 1]) - ref[k]));
        EXPECT_LT(worst, 1e-6 * peak) << "n=" << n;
        qmRealFFT(n, 1, work.data());
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(work[i], data[i], 1e-5) << "n=" << n << " i=" << i;
    }
}

// Runs one transform of every kind on a copy of input with the chosen kernels.
std::vector<float> transformed(Kernels k, const std::vector<float>& input, int n, bool real,
                               bool inverse) {
    selectKernels(k);
    auto work = input;
    if (real)
        qmRealFFT(n, static_cast<korvex_bool>(inverse), work.data());
    else
        qmComplexFFT(n, static_cast<korvex_bool>(inverse), work.data());
    restoreKernels();
    return work;
}

TEST(FftKernelAgreement, Avx512GivesTheAvx2BitsAtEverySize) {
    if (!kernelsAvailable(Kernels::Avx512)) GTEST_SKIP() << "no AVX-512 on this processor";
    for (int log2 = 1; log2 <= 20; ++log2) {
        const int n = 1 << log2;
        // Large magnitudes and exact zeros as well as plain values.
        auto input = randomSignal(2 * static_cast<std::size_t>(n), 5 + log2);
        for (std::size_t i = 0; i < input.size(); i += 7)
            input[i] *= 1e6f;
        for (std::size_t i = 3; i < input.size(); i += 11)
            input[i] = 0.0f;
        for (bool real : {false, true})
            for (bool inverse : {false, true}) {
                const auto wide = transformed(Kernels::Avx512, input, n, real, inverse);
                const auto narrow = transformed(Kernels::Avx2, input, n, real, inverse);
                EXPECT_EQ(std::memcmp(wide.data(), narrow.data(), wide.size() * sizeof(float)), 0)
                    << "n=" << n << (real ? " real" : " complex") << (inverse ? " inverse" : "");
            }
    }
}

} // namespace
} // namespace korvex::analysis::test
