/* The eighteen analysis functions of libkorvex.so, callable from C, C++ and any foreign
 * function interface (ctypes, Octave, a dataflow host).
 *
 * Conventions shared by all functions:
 *  - Arrays are caller-owned, contiguous 32-bit IEEE floats indexed from 0. Lengths are not
 *    passed: the caller guarantees that each array holds what the counts describe. Whatever the
 *    counts, no function reads or writes outside the arrays they describe.
 *  - Counts are 32-bit signed integers. Boolean results are 1 for success and 0 for failure
 *    (1, not the automation true value -1); boolean flags count any non-zero value as true.
 *  - Complex arrays are interleaved: element k is (a[2k], a[2k+1]) = (real, imaginary).
 *  - Matrices are row-major: element (r, c) of a matrix with C columns is at r*C + c.
 *  - Forward transforms use the positive exponent, F[k] = sum_j x[j] e^{+2 pi i jk/n}; the
 *    inverse transforms use the negative one. Nothing is scaled except the real inverse, which
 *    returns the samples (inverse(forward(x)) = x); the complex inverse of a forward transform
 *    returns n times the input.
 *  - Packed real spectrum of n samples: element 0 holds F[0], element 1 holds F[n/2] (both real),
 *    elements 2k, 2k+1 hold F[k] for k = 1 ... n/2 - 1.
 *
 * Choices made where the behaviour is otherwise open:
 *  - A transform count that is not a power of two, or below the transform's minimum (1 for
 *    qmComplexFFT, 2 for the real transforms and every function built on them), leaves the
 *    outputs untouched; the boolean functions then return 0.
 *  - qmConvolution returns 0 for nResponse below 1 or above nData.
 *  - qmStatistics with one value gives mean = that value and zero variance and deviations; with
 *    no values (a count of 0 or less) it writes zeros to all four results.
 *  - qmCurveFit returns 0 when its normal matrix is singular (coefficients not written).
 *  - qmMatrixMultiply returns 0 and writes nothing when nColMultiplicand < nRowMultiplier, since
 *    its sum over the multiplier's rows would read past the multiplicand's rows.
 *  - qmMatrixInvert returns 1 for a singular matrix, with determinant 0 (the matrix is then left
 *    partly reduced and not meaningful).
 *  - Negative counts and indices describe no data: the function changes nothing (qmIntegrate
 *    then returns fInitial) and the boolean functions return 0.
 *
 * Concurrency: the functions keep no state of their own. The transforms share a process-wide
 * cache of twiddle tables, built on the first call for a size, immutable afterwards and safe to
 * use from any number of threads; it holds tables for complex sizes up to 2^20 points (real sizes
 * up to 2^21), at most 32 MiB in all. Larger transforms work without tables. Calls on distinct
 * arrays are independent; calls that share an output array must not overlap.
 */
#ifndef KORVEX_ANALYSIS_KORVEX_ANALYSIS_H
#define KORVEX_ANALYSIS_KORVEX_ANALYSIS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KORVEX_ANALYSIS_API __attribute__((visibility("default")))
#else
#define KORVEX_ANALYSIS_API
#endif

/* Automation boolean as passed and returned by these functions: 1 or 0 returned, any non-zero
 * value accepted as true. */
typedef int16_t korvex_bool;

/* Types of digital windows used in FFT functions and FIR filter control. */
enum DIGITAL_WINDOW {
    DIGITAL_WINDOW_RECTANGLE = 0, /* Rectangular window */
    DIGITAL_WINDOW_PARZEN = 1,    /* Parzen window */
    DIGITAL_WINDOW_BARTLETT = 2,  /* Bartlett window */
    DIGITAL_WINDOW_HANNING = 3,   /* Hanning window */
    DIGITAL_WINDOW_WELCH = 4,     /* Welch window */
    DIGITAL_WINDOW_HAMMING = 5,   /* Hamming window */
    DIGITAL_WINDOW_BLACKMAN = 6   /* Blackman window */
};

/* Type of operation used in function qmMatrixMultiply. */
enum MATRIX_MULTIPLY {
    MATRIX_MULTIPLY_POSITIVE = 1,     /* Result = (MatrixA * MatrixB) */
    MATRIX_MULTIPLY_NEGATIVE = 2,     /* Result = -(MatrixA * MatrixB) */
    MATRIX_MULTIPLY_RESULT_PLUS = 3,  /* Result += MatrixA * MatrixB */
    MATRIX_MULTIPLY_RESULT_MINUS = 4  /* Result -= MatrixA * MatrixB */
};

/* Type of operation used in function qmComplexOp. */
enum COMPLEX_OP {
    COMPLEX_ADD = 1,      /* Add two complex numbers */
    COMPLEX_SUBTRACT = 2, /* Subtract one complex number from another */
    COMPLEX_MULTIPLY = 3, /* Multiply two complex numbers */
    COMPLEX_DIVISION = 4, /* Divides one complex number by another */
    COMPLEX_POLAR = 5     /* Converts a complex number to polar form (magnitude, angle) */
};

/* ---- Numeric functions ---- */

/* Sorts pfVal[0 .. lNumOfPoint-1] ascending (Shell's method, gaps 1, 4, 13, 40, ...). */
KORVEX_ANALYSIS_API void qmShellSort(int32_t lNumOfPoint, float* pfVal);

/* Mean, sample variance, standard deviation and average absolute deviation. */
KORVEX_ANALYSIS_API void qmStatistics(int32_t lNumOfPoint, const float* pfVal, float* pfMean,
                                      float* pfVar, float* pfSD, float* pfAD);

/* Neville interpolation through all points at fX; the last correction goes to pfError (not
 * written for one point). Returns 0 when two abscissas are equal (results not meaningful) or
 * the count is below 1 (nothing written). */
KORVEX_ANALYSIS_API korvex_bool qmInterpolate(int32_t lNumOfPoint, const float* pfX,
                                              const float* pfY, float fX, float* pfValue,
                                              float* pfError);

/* Gauss-Jordan inversion in place with row pivoting; determinant through pfDeterminant (0 for a
 * singular matrix, which still returns 1). Returns 0 for lRow < 2 (matrix unchanged). */
KORVEX_ANALYSIS_API korvex_bool qmMatrixInvert(int32_t lRow, float* pfMatrix,
                                               float* pfDeterminant);

/* Replaces the nRow x nCol matrix by its nCol x nRow transpose. Returns 0 when nRow*nCol < 2. */
KORVEX_ANALYSIS_API korvex_bool qmMatrixTranspose(int32_t nRow, int32_t nCol, float* pfMatrix);

/* A += B, or A -= B when bSubtract is non-zero. Returns 0 when lRow*lCol < 2 (A unchanged). */
KORVEX_ANALYSIS_API korvex_bool qmMatrixAddSum(int32_t lRow, int32_t lCol, korvex_bool bSubtract,
                                               float* lpMatrixA, const float* lpMatrixB);

/* Result (nRowMultiplicand x nColMultiplier) set to, or accumulated with, +-A*B as
 * nProductType (MATRIX_MULTIPLY) says; types other than 1 ... 4 add. The sum runs over the
 * multiplier's rows. Returns 1 without change for nRowMultiplicand < 1, and 0 without change
 * for nColMultiplicand < nRowMultiplier. pfResult must not overlap the operands. */
KORVEX_ANALYSIS_API korvex_bool qmMatrixMultiply(int32_t nRowMultiplicand,
                                                 int32_t nColMultiplicand,
                                                 const float* pfMultiplicand,
                                                 int32_t nRowMultiplier, int32_t nColMultiplier,
                                                 const float* pfMultiplier, int32_t nProductType,
                                                 float* pfResult);

/* Least-squares polynomial of degree nOrder; lpCoeff[k] multiplies x^k. Returns 0 for nOrder
 * outside 1 ... 32, nPoint < 2, or a singular normal matrix (coefficients not written). */
KORVEX_ANALYSIS_API korvex_bool qmCurveFit(int32_t nPoint, int32_t nOrder, const float* lpfX,
                                           const float* lpfY, float* lpCoeff);

/* Element-wise complex add, subtract, multiply, divide (by 0 gives 0) or polar conversion
 * (nOpType 5 and every value outside 1 ... 4: magnitude and angle in (-pi, pi]). Add and
 * subtract may run in place; the others need a separate result array. */
KORVEX_ANALYSIS_API void qmComplexOp(int32_t nNum, int16_t nOpType, const float* lpfComplex1,
                                     const float* lpfComplex2, float* lpfResult);

/* Simpson's rule at unit spacing from index nStart to nEnd, plus fInitial. */
KORVEX_ANALYSIS_API float qmIntegrate(int32_t nStart, int32_t nEnd, const float* pfValues,
                                      float fInitial);

/* 7-point least-squares first derivative at unit spacing from the samples at and before nIndex
 * (indices below 0 read pfVal[0]). */
KORVEX_ANALYSIS_API float qmDifferentiate(int32_t nIndex, const float* pfVal);

/* ---- Spectral functions ---- */

/* In-place complex FFT of nPoints interleaved values (power of two, at least 1). */
KORVEX_ANALYSIS_API void qmComplexFFT(int32_t nPoints, korvex_bool bInverse, float* lpComplex);

/* In-place real FFT of nPoints samples (power of two, at least 2) to or from the packed real
 * spectrum. */
KORVEX_ANALYSIS_API void qmRealFFT(int32_t nPoints, korvex_bool bInverse, float* pfData);

/* Amplitude of harmonic nHarmonic (0 ... nPoint/2) from the packed spectrum of nPoint samples,
 * written through lpMag. Returns 0 (output untouched) for a harmonic outside that range. */
KORVEX_ANALYSIS_API korvex_bool qmRealFFTMag(int32_t nPoint, int32_t nHarmonic, const float* Data,
                                             float* lpMag);

/* Periodogram of nPoints samples in elements 0 ... nPoints/2 (the rest keep transform values). */
KORVEX_ANALYSIS_API void qmRealPowerSpectrum(int32_t nPoints, float* pfData);

/* Circular convolution (or deconvolution when bDeconvolve is non-zero) of nData samples with a
 * response of nResponse values in wrap-around order r(0) ... r(h), r(-h) ... r(-1). A zero
 * response component deconvolves to 0. Returns 0 (nothing written) when work memory is lacking.
 * pfOut may be one of the inputs. */
KORVEX_ANALYSIS_API korvex_bool qmConvolution(int32_t nData, const float* pfData,
                                              int32_t nResponse, const float* pfResponse,
                                              int32_t bDeconvolve, float* pfOut);

/* Circular correlation out[l] = sum_k data1[(k + l) mod n] * data2[k], lags in wrap-around
 * order. Returns 0 (nothing written) when work memory is lacking. */
KORVEX_ANALYSIS_API korvex_bool qmCorrelation(int32_t nD, const float* pfData1,
                                              const float* pfData2, float* pfOut);

/* Multiplies pdata[0 .. nPoint-1] by the window nWindowType (DIGITAL_WINDOW; other values leave
 * the data unchanged). The window is not normalised. */
KORVEX_ANALYSIS_API void qmWindowData(int32_t nPoint, int32_t nWindowType, float* pdata);

#ifdef __cplusplus
}
#endif

#endif
