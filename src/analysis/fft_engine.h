#pragma once
// The transforms behind the spectral functions and the FFT control: in place, no allocation
// (beyond the first call's table build for a size), the AVX2 kernels where the processor has
// them, the portable ones elsewhere.

#include <cstddef>
#include <cstdint>

namespace korvex::analysis {

// log2 of n when n is a power of two >= 1, else -1.
int log2OfPowerOfTwo(std::int64_t n);

// Complex transform of 2^log2Size interleaved points, positive exponent forward, negative
// inverse, unscaled. On a processor with AVX-512F/DQ it runs 512-bit kernels from 2^6 points on;
// their results are bit for bit those of the AVX2 kernels.
void complexFft(float* data, int log2Size, bool inverse);

// Real transform of 2^log2Size samples (log2Size >= 1) to the packed real spectrum (forward) or
// back to the samples (inverse, which divides by n/2 so that it undoes the forward one).
void realFft(float* data, int log2Size, bool inverse);

// True when complexFft takes the AVX-512 kernels (the processor has them, the vector paths are
// on and they are not limited below).
bool fftUsesAvx512();

// Keeps the transforms on the AVX2 kernels even where the processor has AVX-512 (true), or
// restores the automatic choice (false). For tests and benchmarks that compare the two; not
// meant to be switched while transforms run.
void limitFftToAvx2(bool limit);

} // namespace korvex::analysis
