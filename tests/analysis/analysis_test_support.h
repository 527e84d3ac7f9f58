#pragma once
// Shared helpers of the analysis tests: reference transforms in double precision, signals, and
// a fixture that runs a test once on the AVX2 kernels and once on the portable ones.

#include "analysis/cpu_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace korvex::analysis::test {

inline std::vector<float> randomSignal(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v) x = uniform(rng);
    return v;
}

// Direct DFT with exact twiddles: F[k] = sum_j x[j] e^{sign 2 pi i jk/n}.
inline std::vector<std::complex<double>> referenceDft(const std::vector<std::complex<double>>& x,
                                                      int sign) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> f(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> s = 0;
        for (std::size_t j = 0; j < n; ++j)
            s += x[j] * std::polar(1.0, sign * 2.0 * M_PI * static_cast<double>((j * k) % n) /
                                            static_cast<double>(n));
        f[k] = s;
    }
    return f;
}

// Runs each test with the vector kernels (when the processor has them) and the portable ones.
class KernelPathTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!GetParam() && !vectorPathAvailable()) GTEST_SKIP() << "no AVX2/FMA on this machine";
        forcePortablePaths(GetParam());
    }
    void TearDown() override { forcePortablePaths(false); }
    static bool vectorPathAvailable() {
        forcePortablePaths(false);
        return useVectorPaths();
    }
};

inline std::string kernelPathName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Portable" : "Vector";
}

} // namespace korvex::analysis::test
