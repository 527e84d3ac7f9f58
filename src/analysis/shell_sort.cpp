// qmShellSort: Shell's method with the gaps 1, 4, 13, 40, ... (h <- 3h + 1).
#include "analysis/korvex_analysis.h"

#include <cstdint>

extern "C" void qmShellSort(int32_t lNumOfPoint, float* pfVal) {
    if (lNumOfPoint <= 1 || !pfVal) return;
    const int64_t n = lNumOfPoint;
    // The counters are 64-bit, so 3 * h + 1 cannot overflow even when n is near the int32_t limit.
    int64_t h = 1;
    // Overshoots n because the sorting loop divides first: for n = 10, h stops at 13 and the
    // passes use 4, then 1.
    do {
        h = 3 * h + 1;
    } while (h <= n);
    do {
        h /= 3;
        for (int64_t i = h; i < n; ++i) {
            const float v = pfVal[i];
            int64_t j = i;
            while (j >= h && pfVal[j - h] > v) {
                pfVal[j] = pfVal[j - h];
                j -= h;
            }
            pfVal[j] = v;
        }
    } while (h > 1);
}
