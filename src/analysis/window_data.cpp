// qmWindowData: symmetric, unnormalised windows applied in place.
#include "analysis/korvex_analysis.h"

#include <cmath>

extern "C" void qmWindowData(int32_t nPoint, int32_t nWindowType, float* pdata) {
    // With one point nPoint - 1 is zero and the step below would divide by it, so fewer than two
    // points leave the data untouched, as does a type outside the range.
    if (nPoint < 2 || !pdata || nWindowType < DIGITAL_WINDOW_PARZEN ||
        nWindowType > DIGITAL_WINDOW_BLACKMAN)
        return;
    const float step = 2.0f / static_cast<float>(nPoint - 1);
    const float a = 3.1415927f * step;
    // For 5 points the step is 0.5 and there are 2 pairs: x = 0 weights samples 0 and 4, x = 0.5
    // weights samples 1 and 3. Sample 2 is skipped because each window reaches weight 1 at x = 1.
    const int32_t pairs = nPoint / 2;
    for (int32_t i = 0; i < pairs; ++i) {
        const float x = static_cast<float>(i) * step;
        const double c = std::cos(static_cast<double>(static_cast<float>(i) * a));
        double w = 1.0;
        switch (nWindowType) {
        case DIGITAL_WINDOW_PARZEN:
        case DIGITAL_WINDOW_BARTLETT:
            w = x;
            break;
        case DIGITAL_WINDOW_HANNING:
            w = 0.5 - 0.5 * c;
            break;
        case DIGITAL_WINDOW_WELCH:
            // This is the parabola 1 - (1 - x)^2 multiplied out, so x = 0.5 gives 0.75.
            w = static_cast<double>(x) * (2.0 - static_cast<double>(x));
            break;
        case DIGITAL_WINDOW_HAMMING:
            w = 0.54 - 0.46 * c;
            break;
        case DIGITAL_WINDOW_BLACKMAN:
            w = 0.42 - 0.5 * c + 0.08 * std::cos(2.0 * static_cast<double>(static_cast<float>(i) * a));
            break;
        }
        const float weight = static_cast<float>(w);
        pdata[i] *= weight;
        pdata[nPoint - 1 - i] *= weight;
    }
}
