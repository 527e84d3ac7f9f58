#pragma once
// Twiddle tables of the transforms, cached per size for the life of the process.
//
// Every table holds exact twiddles (computed in double, rounded to float), interleaved
// (re, im), for the forward sign; the inverse transforms conjugate them as they go.
// A size's tables are built once, on the first transform of that size, and never change
// afterwards, so any number of threads may read them. The cache holds sizes up to
// 2^kMaxCachedLog2 complex points; one size takes 16 * N bytes, the whole cache at most 32 MiB.

#include <cstddef>

namespace korvex::analysis {

inline constexpr int kMaxCachedLog2 = 20;

struct FftTables {
    int log2Size = 0;       // N = 2^log2Size complex points
    // circle[j] = e^{+2 pi i j / N}, j = 0 ... N/2 - 1: the twiddles of the span-N stage; the
    // span-S stage uses every (N/S)-th entry.
    const float* circle = nullptr;
    // Radix-4 passes (N >= 16): for span S the Q = S/4 butterflies j use w^j, w^2j, w^3j with
    // w = e^{+2 pi i / S}, stored in groups of four j as [w^j x4][w^2j x4][w^3j x4].
    const float* radix4[kMaxCachedLog2 + 1] = {};
    // real[k] = e^{+2 pi i k / (2N)}, k = 0 ... N/2: the split of a real transform of 2N samples.
    const float* real = nullptr;
};

// Tables for N = 2^log2Size complex points, or nullptr when the size is beyond the cache or its
// memory could not be obtained (the transforms then compute their twiddles as they go).
const FftTables* fftTables(int log2Size);

// Bytes the cache holds at present.
std::size_t fftTableCacheBytes();

} // namespace korvex::analysis
