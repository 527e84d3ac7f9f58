#pragma once
// The window-method design of the FIR filter's coefficients from its five settings.

#include <cstdint>
#include <vector>

namespace korvex::analysis {

// FIR_FILTER_TYPE.
enum FirFilterType : std::int16_t {
    FIR_FILTER_LOW_PASS = 0,
    FIR_FILTER_HIGH_PASS = 1,
    FIR_FILTER_BAND_PASS = 2,
    FIR_FILTER_BAND_STOP = 3,
};

struct FirSettings {
    std::int16_t type = FIR_FILTER_LOW_PASS; // any value outside 1 ... 3 designs a low pass
    std::int16_t taps = 5;                   // N
    float lowCutoff = 0.2f;                  // fractions of the sampling frequency
    float highCutoff = 0.3f;
    std::int16_t window = 0; // DIGITAL_WINDOW; other values leave the ideal response
};

// h[0 ... N-1]: the ideal response of the type about the centre M = (N - 1) / 2, multiplied by
// the window and not normalised. Low pass uses the high cutoff, high pass the low one, band
// pass and band stop both. Empty for N < 1. Throws std::bad_alloc.
std::vector<float> designFirCoefficients(const FirSettings& settings);

} // namespace korvex::analysis
