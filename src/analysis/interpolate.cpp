// qmInterpolate: Neville's algorithm through all points.
#include "analysis/korvex_analysis.h"

#include <cmath>
#include <memory>
#include <new>

// Starts from the ordinate nearest to fX and adds one correction per tableau level. After level m,
// c[i] and d[i] hold the corrections that extend a polynomial through m points to one through
// points i ... i + m. For (0, 0) and (1, 10) at fX = 0.25, the estimate starts at 0, c[0] becomes
// 2.5, and the result is 2.5.
extern "C" korvex_bool qmInterpolate(int32_t lNumOfPoint, const float* pfX, const float* pfY,
                                     float fX, float* pfValue, float* pfError) {
    if (lNumOfPoint < 1 || !pfX || !pfY || !pfValue || !pfError) return 0;
    const int32_t n = lNumOfPoint;
    std::unique_ptr<double[]> c(new (std::nothrow) double[static_cast<std::size_t>(n)]);
    std::unique_ptr<double[]> d(new (std::nothrow) double[static_cast<std::size_t>(n)]);
    if (!c || !d) return 0;

    int32_t p = 0;
    double nearest = std::fabs(static_cast<double>(fX) - pfX[0]);
    for (int32_t i = 0; i < n; ++i) {
        const double distance = std::fabs(static_cast<double>(fX) - pfX[i]);
        // The strict comparison keeps the first of several equally near points.
        if (distance < nearest) {
            p = i;
            nearest = distance;
        }
        c[i] = d[i] = pfY[i];
    }
    double estimate = pfY[p];
    double correction = 0.0;
    korvex_bool result = 1;
    for (int32_t m = 1; m < n; ++m) {
        for (int32_t i = 0; i < n - m; ++i) {
            const double ho = static_cast<double>(pfX[i]) - fX;
            const double hp = static_cast<double>(pfX[i + m]) - fX;
            const double w = c[i + 1] - d[i];
            const double den = ho - hp;
            // Skipping avoids the division by zero; the remaining levels still run, and only the
            // return value reports the failure.
            if (den == 0.0) {
                result = 0;
                continue;
            }
            const double ratio = w / den;
            d[i] = hp * ratio;
            c[i] = ho * ratio;
        }
        // Take the correction that keeps the path through the tableau closest to the middle.
        if (2 * p < n - m) {
            correction = c[p];
        } else {
            // Cannot go below 0: this branch needs 2 * p >= n - m >= 1, hence p >= 1.
            --p;
            correction = d[p];
        }
        estimate += correction;
    }
    *pfValue = static_cast<float>(estimate);
    if (n > 1) *pfError = static_cast<float>(correction);
    return result;
}
