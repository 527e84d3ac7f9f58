// qmCurveFit: least-squares polynomial through the normal equations, solved by inversion.
#include "analysis/korvex_analysis.h"

#include <memory>
#include <new>

extern "C" korvex_bool qmCurveFit(int32_t nPoint, int32_t nOrder, const float* lpfX,
                                  const float* lpfY, float* lpCoeff) {
    // The limit of 32 matches the fixed sizes of sums and moments below; raise them together.
    if (nOrder < 1 || nOrder > 32 || nPoint < 2 || !lpfX || !lpfY || !lpCoeff) return 0;
    const int32_t m = nOrder + 1;
    const auto points = static_cast<std::size_t>(nPoint);
    std::unique_ptr<float[]> normal(new (std::nothrow) float[static_cast<std::size_t>(m * m)]);
    std::unique_ptr<float[]> rhs(new (std::nothrow) float[static_cast<std::size_t>(m)]);
    std::unique_ptr<double[]> power(new (std::nothrow) double[points]);
    if (!normal || !rhs || !power) return 0;

    // Sums of x^p for p = 0 ... 2 * nOrder fill the Hankel matrix A[r][c] = S[r + c];
    // b[r] = sum of y x^r.
    double sums[2 * 32 + 1];
    double moments[32 + 1];
    for (std::size_t i = 0; i < points; ++i) power[i] = 1.0;
    for (int32_t p = 0; p <= 2 * nOrder; ++p) {
        double s = 0.0, sy = 0.0;
        for (std::size_t i = 0; i < points; ++i) {
            s += power[i];
            if (p < m) sy += power[i] * lpfY[i];
            // Advances power[i] from x^p to x^(p + 1), so it must follow both sums that use the
            // current power.
            power[i] *= lpfX[i];
        }
        sums[p] = s;
        if (p < m) moments[p] = sy;
    }
    for (int32_t r = 0; r < m; ++r) {
        rhs[r] = static_cast<float>(moments[r]);
        for (int32_t c = 0; c < m; ++c) normal[r * m + c] = static_cast<float>(sums[r + c]);
    }

    float determinant = 0.0f;
    // The inverse replaces the matrix in place. A zero determinant, as when all x are equal, fails
    // before lpCoeff is written.
    if (!qmMatrixInvert(m, normal.get(), &determinant) || determinant == 0.0f) return 0;
    // Writes nOrder + 1 coefficients, constant term first. Points (0, 1) and (1, 3) with order 1
    // give the matrix {2, 1, 1, 1} and right side {4, 3}, hence coefficients 1 and 2.
    return qmMatrixMultiply(m, m, normal.get(), m, 1, rhs.get(), MATRIX_MULTIPLY_POSITIVE,
                            lpCoeff);
}
