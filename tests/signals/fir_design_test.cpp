/*
 * Compares designFirCoefficients with ideal impulse responses computed here in double precision,
 * then checks windowing, unknown types and small tap counts. Settings go in as one value and the
 * coefficients come back as a vector, so the tests share no state and can run in any order.
 */
#include "analysis/fir_filter_ctrl_design.h"
#include "analysis/korvex_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

namespace korvex::testing {
namespace {

using namespace analysis;

constexpr double kPi = std::numbers::pi;

// One sample of the ideal low-pass response, t samples from the centre, with f as a fraction of
// the sampling rate. For t = 1 and f = 0.3 it is about 0.303. t must not be 0, where the quotient
// is 0/0; callers use the limit 2f there.
double sinc(double t, double f) {
    return std::sin(t * 2 * kPi * f) / (t * kPi);
}

TEST(FirDesignTest, DefaultsAreAFiveTapLowPassAtPointThree) {
    const std::vector<float> h = designFirCoefficients({});
    ASSERT_EQ(h.size(), 5u);
    // The centre tap is the limit 2 * 0.3.
    EXPECT_NEAR(h[2], 0.6, 1e-6);
    for (int n : {0, 1, 3, 4})
        EXPECT_NEAR(h[static_cast<std::size_t>(n)], sinc(n - 2, 0.3), 1e-6) << n;
    EXPECT_FLOAT_EQ(h[0], h[4]) << "a symmetric response";
}

// The ideal responses of the four types, for an even tap count (no centre tap) and an odd one.
TEST(FirDesignTest, EachTypeHasItsIdealResponse) {
    const double f1 = 0.1, f2 = 0.35;
    struct Case {
        FirFilterType type;
        double centre;
        double (*offCentre)(double t, double f1, double f2);
    };
    // With these cutoffs the centre values are 0.7, 0.8, 0.5 and 0.5. The low pass depends on f2
    // alone and the high pass on f1 alone.
    const Case cases[] = {
        {FIR_FILTER_LOW_PASS, 2 * f2, [](double t, double, double b) { return sinc(t, b); }},
        {FIR_FILTER_HIGH_PASS, 1 - 2 * f1, [](double t, double a, double) { return -sinc(t, a); }},
        {FIR_FILTER_BAND_PASS, 2 * (f2 - f1),
         [](double t, double a, double b) { return sinc(t, b) - sinc(t, a); }},
        {FIR_FILTER_BAND_STOP, 1 + 2 * (f1 - f2),
         [](double t, double a, double b) { return sinc(t, a) - sinc(t, b); }},
    };
    for (const Case& c : cases) {
        for (std::int16_t taps : {7, 8}) {
            const FirSettings settings{c.type, taps, float(f1), float(f2),
                                       DIGITAL_WINDOW_RECTANGLE};
            const std::vector<float> h = designFirCoefficients(settings);
            ASSERT_EQ(h.size(), std::size_t(taps));
            // Seven taps have their middle at 3, so t is 0 for n = 3. Eight have it at 3.5, so t
            // never reaches 0 and the centre value goes unused.
            const double middle = (taps - 1) / 2.0;
            for (int n = 0; n < taps; ++n) {
                const double t = n - middle;
                const double expected = t == 0 ? c.centre : c.offCentre(t, f1, f2);
                EXPECT_NEAR(h[std::size_t(n)], expected, 2e-6)
                    << "type " << c.type << ", N " << taps << ", n " << n;
            }
        }
    }
}

TEST(FirDesignTest, TypesOutsideTheEnumerationDesignALowPass) {
    const FirSettings lowPass{FIR_FILTER_LOW_PASS, 9, 0.1f, 0.2f, 0};
    FirSettings odd = lowPass;
    // 7 lies above the enumeration and -1 below it.
    odd.type = 7;
    EXPECT_EQ(designFirCoefficients(odd), designFirCoefficients(lowPass));
    odd.type = -1;
    EXPECT_EQ(designFirCoefficients(odd), designFirCoefficients(lowPass));
}

TEST(FirDesignTest, TheWindowMultipliesTheIdealResponse) {
    FirSettings settings{FIR_FILTER_BAND_PASS, 16, 0.1f, 0.3f, DIGITAL_WINDOW_RECTANGLE};
    const std::vector<float> ideal = designFirCoefficients(settings);
    settings.window = DIGITAL_WINDOW_BLACKMAN;
    // qmWindowData works in place, so it gets a copy and the ideal response survives for the last
    // comparison.
    std::vector<float> expected = ideal;
    qmWindowData(16, DIGITAL_WINDOW_BLACKMAN, expected.data());
    EXPECT_EQ(designFirCoefficients(settings), expected);
    // Without this, a window that changed nothing would also pass the check above.
    EXPECT_NE(expected, ideal);

    settings = {FIR_FILTER_LOW_PASS, 2, 0.2f, 0.3f, DIGITAL_WINDOW_HANNING};
    EXPECT_EQ(designFirCoefficients(settings), (std::vector<float>{0.0f, 0.0f}))
        << "a two-point Hanning window is zero at both ends";
}

TEST(FirDesignTest, NoTapsNoCoefficients) {
    // A negative count must end in an empty result too; turned into an unsigned size it would be
    // enormous.
    for (std::int16_t taps : {0, -3})
        EXPECT_TRUE(designFirCoefficients({FIR_FILTER_LOW_PASS, taps, 0.2f, 0.3f, 0}).empty());
    EXPECT_EQ(designFirCoefficients({FIR_FILTER_LOW_PASS, 1, 0.2f, 0.3f, 0}).size(), 1u);
}

} // namespace
} // namespace korvex::testing
