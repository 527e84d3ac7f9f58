// qmComplexOp: element-wise arithmetic and polar conversion on interleaved complex arrays.
#include "analysis/korvex_analysis.h"

#include <cmath>

extern "C" void qmComplexOp(int32_t nNum, int16_t nOpType, const float* lpfComplex1,
                            const float* lpfComplex2, float* lpfResult) {
    if (nNum < 1 || !lpfComplex1 || !lpfResult) return;
    // Any code outside the four arithmetic ones means polar, which needs no second operand;
    // lpfComplex2 may then be null.
    const bool polar = nOpType < COMPLEX_ADD || nOpType > COMPLEX_DIVISION;
    if (!polar && !lpfComplex2) return;
    const int64_t count = nNum;
    for (int64_t k = 0; k < count; ++k) {
        // Both operands are read before the result is written, so lpfResult may be the same array
        // as either input.
        const double ar = lpfComplex1[2 * k], ai = lpfComplex1[2 * k + 1];
        double rr = 0.0, ri = 0.0;
        if (polar) {
            // Squares of floats neither overflow nor vanish in double, so m is zero only for a
            // zero value, whose result stays (0, 0).
            const double m = ar * ar + ai * ai;
            if (m != 0.0) {
                rr = std::sqrt(m);
                if (ar == 0.0) {
                    ri = ai >= 0.0 ? 1.5707964 : -1.5707964;
                } else {
                    ri = std::atan2(ai, ar);
                    // atan2 gives -pi for a negative real part with imaginary part -0.0; this
                    // turns it into +pi.
                    if (ri <= -3.14159265358979323846) ri = 3.14159265358979323846; // (-pi, pi]
                }
            }
        } else {
            const double br = lpfComplex2[2 * k], bi = lpfComplex2[2 * k + 1];
            switch (nOpType) {
            case COMPLEX_ADD:
                rr = ar + br;
                ri = ai + bi;
                break;
            case COMPLEX_SUBTRACT:
                rr = ar - br;
                ri = ai - bi;
                break;
            case COMPLEX_MULTIPLY:
                rr = ar * br - bi * ai;
                ri = ar * bi + br * ai;
                break;
            default: { // COMPLEX_DIVISION
                const double m = br * br + bi * bi;
                // A zero divisor yields (0, 0). Otherwise (1 + 2i) / (3 + 4i) has m = 25 and gives
                // 0.44 + 0.08i.
                if (m != 0.0) {
                    rr = (ar * br + bi * ai) / m;
                    ri = (br * ai - ar * bi) / m;
                }
            }
            }
        }
        lpfResult[2 * k] = static_cast<float>(rr);
        lpfResult[2 * k + 1] = static_cast<float>(ri);
    }
}
