// qmStatistics: mean, sample variance, standard deviation, average absolute deviation.
#include "analysis/korvex_analysis.h"

#include <cmath>

extern "C" void qmStatistics(int32_t lNumOfPoint, const float* pfVal, float* pfMean, float* pfVar,
                             float* pfSD, float* pfAD) {
    if (!pfMean || !pfVar || !pfSD || !pfAD) return;
    if (lNumOfPoint < 1 || !pfVal) {
        *pfMean = *pfVar = *pfSD = *pfAD = 0.0f;
        return;
    }
    const int32_t n = lNumOfPoint;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) sum += pfVal[i];
    // The deviations are taken from the mean as stored (single precision).
    const float mean = static_cast<float>(sum / n);
    *pfMean = mean;
    double absolute = 0.0, squares = 0.0, error = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double d = static_cast<double>(pfVal[i]) - mean;
        absolute += std::fabs(d);
        squares += d * d;
        error += d;
    }
    *pfAD = static_cast<float>(absolute / n);
    if (n == 1) {
        *pfVar = *pfSD = 0.0f;
        return;
    }
    // The error term corrects for the rounding of the mean; rounding alone can make the
    // difference negative, never the data.
    const double variance = std::fmax((squares - error * error / n) / (n - 1), 0.0);
    *pfVar = static_cast<float>(variance);
    *pfSD = static_cast<float>(std::sqrt(variance));
}
