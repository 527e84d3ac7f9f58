/*
 * Picks a kernel set for each transform and builds the real transform on the complex one.
 * complexFft and realSplit look up the tables for their size and fall back to the portable kernels
 * when there are none, the size is too small or the vector paths are off. realFft treats 2N
 * samples as N complex points: forward it transforms and then splits, inverse it splits and then
 * transforms.
 */
#include "analysis/fft_engine.h"

#include "analysis/cpu_dispatch.h"
#include "analysis/fft_kernels.h"
#include "analysis/fft_tables.h"

#include <atomic>

namespace korvex::analysis {

int log2OfPowerOfTwo(std::int64_t n) {
    // n & (n - 1) clears the lowest set bit: 8 & 7 is 0 and gives 3, 12 & 11 is 8 and gives -1.
    // Testing n < 1 first keeps zero from the bit count, which is undefined for it.
    if (n < 1 || (n & (n - 1)) != 0) return -1;
    return __builtin_ctzll(static_cast<unsigned long long>(n));
}

namespace {

bool processorHasAvx512() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    }();
    return supported;
}

// Relaxed access is enough because the flag publishes no other data.
std::atomic<bool> avx2Limit{false};

} // namespace

bool fftUsesAvx512() {
    return processorHasAvx512() && useVectorPaths() && !avx2Limit.load(std::memory_order_relaxed);
}

void limitFftToAvx2(bool limit) {
    avx2Limit.store(limit, std::memory_order_relaxed);
}

void complexFft(float* data, int log2Size, bool inverse) {
    // A single point is its own transform; realFft relies on this for two samples.
    if (log2Size <= 0) return;
    const FftTables* tables = fftTables(log2Size);
    if (tables && log2Size >= kMinLog2Avx512 && fftUsesAvx512())
        complexFftAvx512(data, log2Size, inverse, *tables);
    else if (tables && log2Size >= 4 && useVectorPaths())
        complexFftAvx2(data, log2Size, inverse, *tables);
    else
        complexFftPortable(data, log2Size, inverse, tables);
}

namespace {

void realSplit(float* data, int log2Complex, bool inverse, float scale) {
    const FftTables* tables = fftTables(log2Complex);
    if (tables && log2Complex >= 4 && useVectorPaths())
        realSplitAvx2(data, log2Complex, inverse, scale, *tables);
    else
        realSplitPortable(data, log2Complex, inverse, scale, tables);
}

} // namespace

void realFft(float* d, int log2Size, bool inverse) {
    const int log2Complex = log2Size - 1;
    const std::size_t half = std::size_t{1} << log2Complex;
    if (!inverse) {
        complexFft(d, log2Complex, false);
        realSplit(d, log2Complex, false, 1.0f);
        // The split starts at pair 1, so bin 0 is finished here: its sum is the zero-frequency
        // value and its difference the half-rate one, both real. Samples 1, 2, 3, 4 arrive as 4
        // and 6 and leave as 10 and -2.
        const float d0 = d[0], d1 = d[1];
        d[0] = d0 + d1;
        d[1] = d0 - d1;
        return;
    }
    // The division by n/2 that ends the inverse is exact (a power of two), so it is folded into
    // the split, which touches every value anyway.
    const float scale = 1.0f / static_cast<float>(half);
    realSplit(d, log2Complex, true, scale);
    if (half >= 2) {
        d[half] *= scale; // the middle pair maps onto itself unchanged
        d[half + 1] *= scale;
    }
    // Undoes the forward packing: 10 and -2 with scale 0.5 become 2 and 3, the halved 4 and 6.
    const float d0 = d[0], d1 = d[1];
    d[0] = 0.5f * scale * (d0 + d1);
    d[1] = 0.5f * scale * (d0 - d1);
    complexFft(d, log2Complex, true);
}

} // namespace korvex::analysis
