/* Calls two analysis functions of libkorvex.so from C. */
#include "analysis/korvex_analysis.h"

#include <math.h>
#include <stdio.h>

int main(void) {
    const float data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float mean = 0, variance = 0, deviation = 0, meanDeviation = 0;
    qmStatistics(8, data, &mean, &variance, &deviation, &meanDeviation);
    float signal[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    qmRealFFT(8, 0, signal);
    /* The packed spectrum of a constant: F[0] = 8, every other bin 0. */
    if (fabsf(mean - 4.5f) > 1e-6f || fabsf(signal[0] - 8.0f) > 1e-5f || fabsf(signal[2]) > 1e-5f) {
        fprintf(stderr, "wrong results: mean %g, F[0] %g, F[1].re %g\n", mean, signal[0], signal[2]);
        return 1;
    }
    puts("ok");
    return 0;
}
