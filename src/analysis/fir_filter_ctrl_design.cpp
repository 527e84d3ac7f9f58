/*
 * Designs FIR coefficients by the window method. The cutoffs, given as fractions of the sampling
 * frequency, become angular frequencies; coefficient() evaluates the ideal response at each tap's
 * distance from the centre, and qmWindowData then tapers the array in place.
 */
#include "analysis/fir_filter_ctrl_design.h"

#include "analysis/korvex_analysis.h"

#include <cmath>

namespace korvex::analysis {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr double kPi = 3.1415927;

// sin(t * w) / (t * pi), with the product t * w taken in single precision.
double sincTerm(float t, float w) {
    return std::sin(static_cast<double>(t * w)) / (static_cast<double>(t) * kPi);
}

float coefficient(std::int16_t type, float t, float w1, float w2) {
    // The sinc quotient is 0/0 at t = 0, so its limit w / pi is used there. Only odd tap counts
    // reach it: 5 taps give t = -2 ... 2, while 4 give -1.5 ... 1.5.
    const bool centre = t == 0.0f;
    switch (type) {
    case FIR_FILTER_HIGH_PASS: // w1 from the low cutoff
        // A unit impulse minus a low pass: lowCutoff 0.2 gives a centre value of about 1 - 0.4 =
        // 0.6.
        return static_cast<float>(centre ? 1.0 - w1 / kPi : -sincTerm(t, w1));
    case FIR_FILTER_BAND_PASS:
        return static_cast<float>(centre ? (w2 - w1) / kPi : sincTerm(t, w2) - sincTerm(t, w1));
    case FIR_FILTER_BAND_STOP:
        return static_cast<float>(centre ? 1.0 + (w1 - w2) / kPi
                                         : sincTerm(t, w1) - sincTerm(t, w2));
    default: // low pass: w2 from the high cutoff
        return static_cast<float>(centre ? w2 / kPi : sincTerm(t, w2));
    }
}

} // namespace

std::vector<float> designFirCoefficients(const FirSettings& settings) {
    const int n = settings.taps;
    // Must precede the cast to size_t, which would turn a negative count into a huge one.
    if (n < 1) return {};
    std::vector<float> h(static_cast<std::size_t>(n));
    const float w1 = kTwoPi * settings.lowCutoff;
    const float w2 = kTwoPi * settings.highCutoff;
    const float middle = static_cast<float>(n - 1) / 2.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) - middle;
        h[static_cast<std::size_t>(i)] = coefficient(settings.type, t, w1, w2);
    }
    qmWindowData(n, settings.window, h.data());
    return h;
}

} // namespace korvex::analysis
