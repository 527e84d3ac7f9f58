#pragma once
// The filtering loop of the FIR filter: a circular delay line of `taps` samples whose newest
// sample sits at `delayIndex`. For each input x in order the index advances by one (wrapping),
// x is stored there, and y = sum_{j=0}^{taps-1} h[j] * d[(index - j) mod taps] is written, the
// sum taken in single precision in the order j = 0, 1, ... (so every path gives the same bits).
// Input and output may be the same array.

#include <cstdint>

namespace korvex::analysis {

struct FirDelayLine {
    float* samples = nullptr; // taps values
    int taps = 0;
    int index = 0; // newest sample; kept in 0 ... taps - 1
};

// Filters count samples and leaves the delay line as the sample-by-sample loop would. Does
// nothing when count < 1, taps < 1 or an array is missing. Vectorised across outputs (AVX2 when
// available), with the results of filterSampleBySample.
void filterBlock(const float* coefficients, FirDelayLine& line, const float* in, float* out,
                 std::int64_t count);

// The plain loop, one output at a time.
void filterSampleBySample(const float* coefficients, FirDelayLine& line, const float* in,
                          float* out, std::int64_t count);

} // namespace korvex::analysis
