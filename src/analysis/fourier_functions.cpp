// qmComplexFFT, qmRealFFT, qmRealFFTMag and qmRealPowerSpectrum.
#include "analysis/fft_engine.h"
#include "analysis/korvex_analysis.h"

#include <cmath>

using korvex::analysis::log2OfPowerOfTwo;

extern "C" {

// A negative log2Size marks a count that is no power of two. Size 0, a single point, is accepted
// here.
void qmComplexFFT(int32_t nPoints, korvex_bool bInverse, float* lpComplex) {
    const int log2Size = log2OfPowerOfTwo(nPoints);
    if (log2Size < 0 || !lpComplex) return;
    korvex::analysis::complexFft(lpComplex, log2Size, bInverse != 0);
}

void qmRealFFT(int32_t nPoints, korvex_bool bInverse, float* pfData) {
    const int log2Size = log2OfPowerOfTwo(nPoints);
    // At least two samples are needed, because the packed spectrum keeps F[0] and F[n/2] in its
    // first two elements.
    if (log2Size < 1 || !pfData) return;
    korvex::analysis::realFft(pfData, log2Size, bInverse != 0);
}

korvex_bool qmRealFFTMag(int32_t nPoint, int32_t nHarmonic, const float* Data, float* lpMag) {
    if (log2OfPowerOfTwo(nPoint) < 1 || !Data || !lpMag) return 0;
    const int32_t half = nPoint / 2;
    if (nHarmonic < 0 || nHarmonic > half) return 0;
    const double n = nPoint;
    // Harmonics 0 and n/2 have no mirror image in the spectrum, so they are not doubled. The
    // others are: a unit cosine at harmonic 1 of 8 samples has |F[1]| = 4, and 2 * 4 / 8 = 1.
    if (nHarmonic == 0)
        *lpMag = static_cast<float>(std::fabs(static_cast<double>(Data[0])) / n);
    else if (nHarmonic == half)
        *lpMag = static_cast<float>(std::fabs(static_cast<double>(Data[1])) / n);
    else
        *lpMag = static_cast<float>(
            2.0 * std::hypot(static_cast<double>(Data[2 * nHarmonic]),
                             static_cast<double>(Data[2 * nHarmonic + 1])) / n);
    return 1;
}

void qmRealPowerSpectrum(int32_t nPoints, float* pfData) {
    const int log2Size = log2OfPowerOfTwo(nPoints);
    if (log2Size < 1 || !pfData) return;
    korvex::analysis::realFft(pfData, log2Size, false);
    // Multiplied in double, since the square of a large count would overflow 32 bits.
    const double nn = static_cast<double>(nPoints) * nPoints;
    const int32_t half = nPoints / 2;
    auto square = [](float v) { return static_cast<double>(v) * v; };
    // Saved now because the loop overwrites element 1 at k = 1.
    const float nyquist = static_cast<float>(square(pfData[1]) / nn);
    pfData[0] = static_cast<float>(square(pfData[0]) / nn);
    // Element k is written after its sources 2k and 2k + 1 have been read (k <= 2k).
    for (int32_t k = 1; k < half; ++k)
        pfData[k] = static_cast<float>(2.0 * (square(pfData[2 * k]) + square(pfData[2 * k + 1])) / nn);
    // Stored last: element n/2 is still a source while the loop runs. With n = 8, k = 2 reads
    // elements 4 and 5.
    pfData[half] = nyquist;
}

} // extern "C"
