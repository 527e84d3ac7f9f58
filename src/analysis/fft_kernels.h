#pragma once
// The kernels behind the transforms, one portable set and one AVX2/FMA set. Both run the
// radix-2 decimation-in-frequency transform (in place, then a bit-reversal permutation) with
// exact twiddles; the AVX2 set fuses stages pairwise into radix-4 passes and the last two
// stages into the bit reversal. Callers choose a set through fft_engine.h.

#include "analysis/fft_tables.h"

namespace korvex::analysis {

// Complex transform of 2^log2Size interleaved points. tables may be nullptr (the twiddles are
// then taken from smaller cached sizes or computed as the stages go).
void complexFftPortable(float* data, int log2Size, bool inverse, const FftTables* tables);
// Requires log2Size >= 4.
void complexFftAvx2(float* data, int log2Size, bool inverse, const FftTables& tables);

// The split between a complex transform of N = 2^log2Complex points and the real transform of
// 2N samples, for the pairs (k, N - k), k = 1 ... N/2 - 1; every value produced is multiplied
// by scale (1 forward; 2/n folds the inverse's division into the split).
void realSplitPortable(float* data, int log2Complex, bool inverse, float scale,
                       const FftTables* tables);
// Requires log2Complex >= 4.
void realSplitAvx2(float* data, int log2Complex, bool inverse, float scale,
                   const FftTables& tables);

} // namespace korvex::analysis
