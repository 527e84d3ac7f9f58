/*
 * Checks that the transforms can run on several threads at once and that the cache of their tables
 * keeps its limits. Threads and a later sequential run compute the same jobs, whose bits are
 * compared; the cache is then probed at, and one step beyond, its largest size.
 */
#include "analysis/fft_tables.h"
#include "analysis/korvex_analysis.h"
#include "analysis_test_support.h"

#include <cstring>
#include <thread>

namespace korvex::analysis::test {
namespace {

// Each job runs transforms of several sizes (first calls build tables concurrently) on its own
// arrays; the results must equal a sequential run bit for bit.
std::vector<float> job(int index) {
    std::vector<float> result;
    for (int n : {64, 512, 4096, 32768, 256, 131072}) {
        // The seed depends on both job and size, so at a given size no two jobs share data: job 2
        // at 64 uses seed 2064.
        auto d = randomSignal(n, 1000 * index + n);
        qmRealFFT(n, 0, d.data());
        // Half as many complex points fill the same n floats. Odd jobs pass 1 and even jobs 0, so
        // both directions run side by side.
        qmComplexFFT(n / 2, static_cast<korvex_bool>(index & 1), d.data());
        qmRealPowerSpectrum(n, d.data());
        result.insert(result.end(), d.begin(), d.end());
    }
    return result;
}

TEST(Concurrency, ParallelCallsOnDistinctArraysMatchSequentialOnes) {
    constexpr int kJobs = 8;
    std::vector<std::vector<float>> parallel(kJobs);
    std::vector<std::thread> threads;
    // The outer vector has its full size beforehand, so it never reallocates, and each thread
    // writes only its own element. The index is captured by value because the loop goes on
    // changing it.
    for (int i = 0; i < kJobs; ++i) threads.emplace_back([&, i] { parallel[i] = job(i); });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kJobs; ++i) {
        // Runs after the threads have joined, so it cannot build the tables ahead of them.
        const auto sequential = job(i);
        ASSERT_EQ(parallel[i].size(), sequential.size());
        EXPECT_EQ(std::memcmp(parallel[i].data(), sequential.data(),
                              sequential.size() * sizeof(float)),
                  0)
            << "job " << i;
    }
}

TEST(TableCache, StaysWithinItsStatedBound) {
    for (int log2Size = 0; log2Size <= kMaxCachedLog2; ++log2Size)
        ASSERT_NE(fftTables(log2Size), nullptr) << log2Size;
    EXPECT_EQ(fftTables(kMaxCachedLog2 + 1), nullptr);
    // The bound is 32 MiB, measured once the loop has requested every cacheable size.
    EXPECT_LE(fftTableCacheBytes(), std::size_t{32} << 20);
    EXPECT_EQ(fftTables(10), fftTables(10)); // built once, then shared
}

TEST(TableCache, TransformsBeyondTheCacheStayAccurate) {
    // 2^22 real samples: the complex half (2^21 points) is beyond the cache.
    constexpr int n = 1 << 22;
    std::vector<float> d(n);
    // Exactly 12345 whole cycles fit in n samples, so the energy lands in that one bin and a unit
    // cosine should read as magnitude 1.
    for (int j = 0; j < n; ++j)
        d[j] = static_cast<float>(std::cos(2 * M_PI * 12345.0 * j / n));
    const auto original = d;
    qmRealFFT(n, 0, d.data());
    float mag = 0;
    ASSERT_EQ(qmRealFFTMag(n, 12345, d.data(), &mag), 1);
    EXPECT_NEAR(mag, 1.0f, 1e-4);
    qmRealFFT(n, 1, d.data());
    double worst = 0;
    for (int j = 0; j < n; ++j) worst = std::max(worst, std::abs(double(d[j]) - original[j]));
    EXPECT_LT(worst, 1e-5);
}

} // namespace
} // namespace korvex::analysis::test
