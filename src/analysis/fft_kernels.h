#pragma once
// The kernels behind the transforms: a portable set, an AVX2/FMA set and an AVX-512 complex
// transform. All run the radix-2 decimation-in-frequency transform (in place, then a
// bit-reversal permutation) with exact twiddles; the vector sets fuse stages pairwise into
// radix-4 passes and the last two stages into the bit reversal. The AVX-512 transform performs
// the AVX2 one's arithmetic on wider vectors, so both give the same bits. Callers choose a set
// through fft_engine.h.

#include "analysis/fft_tables.h"

#include <cstddef>

namespace korvex::analysis {

// Complex transform of 2^log2Size interleaved points. tables may be nullptr (the twiddles are
// then taken from smaller cached sizes or computed as the stages go).
void complexFftPortable(float* data, int log2Size, bool inverse, const FftTables* tables);
// Requires log2Size >= 4.
void complexFftAvx2(float* data, int log2Size, bool inverse, const FftTables& tables);
// Requires log2Size >= kMinLog2Avx512 and a processor with AVX-512F/DQ (see fft_engine.h).
inline constexpr int kMinLog2Avx512 = 6;
void complexFftAvx512(float* data, int log2Size, bool inverse, const FftTables& tables);

// Pieces of the AVX2 transform that the AVX-512 one ends with: the radix-4 pass of span 16 over
// points (a multiple of 16) values, and the last two stages with the bit reversal.
void radix4Span16Avx2(float* data, std::size_t points, bool inverse, const FftTables& tables);
void lastStagesBitReversedAvx2(float* data, int log2Size, bool inverse);

// The split between a complex transform of N = 2^log2Complex points and the real transform of
// 2N samples, for the pairs (k, N - k), k = 1 ... N/2 - 1; every value produced is multiplied
// by scale (1 forward; 2/n folds the inverse's division into the split).
void realSplitPortable(float* data, int log2Complex, bool inverse, float scale,
                       const FftTables* tables);
// Requires log2Complex >= 4.
void realSplitAvx2(float* data, int log2Complex, bool inverse, float scale,
                   const FftTables& tables);

} // namespace korvex::analysis
