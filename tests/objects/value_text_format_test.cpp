// The value text is printf's "%.*f" followed by the unit, character for character: checked
// against snprintf over a table of values, every precision, exact ties, values where the
// integer path ends, and random doubles of every exponent, in the C locale and in one with a
// decimal comma.

#include "objects/value_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace korvex::objects {
namespace {

std::string printfText(double value, int precision, const char* unit) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f%s", precision, value, unit);
    return text;
}

// Counts the values whose text differs from printf's and shows the first few.
int mismatches(const std::vector<double>& values, const char* unit = "") {
    int wrong = 0;
    for (const double v : values)
        for (int p = 0; p <= kMaxLabelPrecision; ++p) {
            const std::string expected = printfText(v, p, unit);
            const std::string got = formatValueText(v, p, unit);
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << std::hexfloat << v << " at precision " << p << ": \"" << got
                              << "\", printf \"" << expected << "\"";
        }
    return wrong;
}

std::vector<double> tableOfValues() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> v = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        0.5,
        1.5,
        2.5,
        -2.5,
        0.25,
        0.125,
        0.375,
        -0.0625, // exact ties
        0.05,
        0.15,
        0.35,
        1.005,
        2.675,
        9.995,
        99.5,
        999.9999999,
        0.00000005,
        0.000000049999,
        1e-7,
        -1e-7,
        5e-8,
        4.9999999e-8,
        1e-300,
        4.9e-324,
        -4.9e-324,
        DBL_MIN, // subnormal edge
        3.0,
        10.0,
        -10.0,
        1234567.891,
        0.1f,
        0.2f,
        1.1f,
        -3.3f,
        100.0 / 3.0,
        std::ldexp(1.0, 40),
        std::ldexp(1.0, 40) - 0.5,
        std::nextafter(std::ldexp(1.0, 40), 0.0),
        std::ldexp(1.0, 40) + 1,
        std::ldexp(1.0, 52) + 0.5,
        std::ldexp(1.0, 53),
        1e15,
        1e17,
        1e22,
        1e30,
        -1e30,
        FLT_MAX,
        -FLT_MAX,
        DBL_MAX,
        -DBL_MAX,
        inf,
        -inf,
        nan,
        -nan,
        std::ldexp(1.0, -13),
        std::ldexp(3.0, -9),
        std::ldexp(5.0, -8), // ties at 7 decimals
    };
    for (int k = -200; k <= 200; ++k)
        v.push_back(k * 0.05); // scale values and labels of ordinary dials
    for (int k = -60; k <= 60; ++k)
        v.push_back(k / 8.0); // exact ties at every precision below 3
    return v;
}

TEST(ValueTextFormatTest, IsPrintfForATableOfValues) {
    EXPECT_EQ(mismatches(tableOfValues()), 0);
    EXPECT_EQ(mismatches({1.5, -0.0, 1e30}, "mV"), 0);
    EXPECT_EQ(mismatches({2.25}, "\xc2\xb0"
                                 "C"),
              0);
}

TEST(ValueTextFormatTest, IsPrintfForRandomDoubles) {
    std::mt19937_64 rng(42);
    std::vector<double> values;
    for (int i = 0; i < 30000; ++i) {
        switch (i % 5) {
        case 0: // any bit pattern: every exponent, NaNs and infinities
            values.push_back(std::bit_cast<double>(rng()));
            break;
        case 1: // decimal values a control is given
            values.push_back(
                static_cast<double>(static_cast<std::int64_t>(rng() % 2000001) - 1000000) /
                std::pow(10.0, static_cast<double>(rng() % 9)));
            break;
        case 2: // binary fractions: exact ties at many precisions
            values.push_back(std::ldexp(static_cast<double>(rng() % (1u << 20)) - (1u << 19),
                                        -static_cast<int>(rng() % 30)));
            break;
        case 3: // around the end of the integer path
            values.push_back(
                std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 20)));
            break;
        default: // floats, as pointer values are
            values.push_back(static_cast<float>(std::ldexp(static_cast<double>(rng() % 100000),
                                                           static_cast<int>(rng() % 40) - 30)));
            break;
        }
    }
    EXPECT_EQ(mismatches(values), 0);
}

// printf writes the locale's decimal point; so does the value text.
TEST(ValueTextFormatTest, FollowsTheLocalesDecimalPointAsPrintfDoes) {
    locale_t comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        if ((comma = newlocale(LC_NUMERIC_MASK, name, nullptr)) != nullptr) break;
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const locale_t previous = uselocale(comma);
    EXPECT_EQ(printfText(1.5, 1, ""), "1,5");
    EXPECT_EQ(mismatches({1.5, -0.25, 1e30, 0.0, std::ldexp(1.0, 45) + 0.5}, "V"), 0);
    uselocale(previous);
    freelocale(comma);
    EXPECT_EQ(formatValueText(1.5, 1, ""), "1.5");
}

} // namespace
} // namespace korvex::objects
