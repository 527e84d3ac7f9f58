// qmIntegrate (Simpson's rule) and qmDifferentiate (7-point least-squares slope), unit spacing.
#include "analysis/korvex_analysis.h"

#include <cstdint>

extern "C" {

float qmIntegrate(int32_t nStart, int32_t nEnd, const float* pfValues, float fInitial) {
    if (nStart < 0 || nEnd < 0 || !pfValues) return fInitial;
    const int64_t a = nStart, b = nEnd;
    // Interior weights 4, 2, 4, 2, ... written as 2 * (2, 1, 2, 1, ...).
    double interior = 0.0;
    // Parity is counted from a, not from index 0, so the first interior point gets weight 4
    // wherever the range starts. From 0 to 4 the weights become 1, 4, 2, 4, 1.
    for (int64_t j = a + 1; j < b; ++j) interior += ((j - a) & 1 ? 2.0 : 1.0) * pfValues[j];
    const double sum = pfValues[a] + 2.0 * interior + pfValues[b];
    return static_cast<float>(static_cast<double>(fInitial) + sum / 3.0);
}

float qmDifferentiate(int32_t nIndex, const float* pfVal) {
    if (!pfVal) return 0.0f;
    static constexpr double kWeights[7] = {3, 2, 1, 0, -1, -2, -3};
    double sum = 0.0;
    for (int k = 0; k < 7; ++k) {
        const int64_t index = int64_t{nIndex} - k;
        // Indices before the array repeat pfVal[0]. The divisor 28 is the sum of the squared
        // weights: values 0 to 6 with nIndex 6 give 28 / 28 = 1.
        sum += kWeights[k] * pfVal[index < 0 ? 0 : index];
    }
    return static_cast<float>(sum / 28.0);
}

} // extern "C"
