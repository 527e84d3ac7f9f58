// qmConvolution and qmCorrelation: circular, through the packed real spectrum.
#include "analysis/fft_engine.h"
#include "analysis/korvex_analysis.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

using korvex::analysis::realFft;

// The trailing parentheses zero the array, which qmConvolution relies on for the gap in its padded
// response. A failed allocation returns null instead of throwing through the C interface.
std::unique_ptr<float[]> zeroFilled(int32_t n) {
    std::unique_ptr<float[]> p(new (std::nothrow) float[static_cast<std::size_t>(n)]());
    return p;
}

// out = P . Q (or P . conj(Q)) term by term on two packed spectra of n samples.
void multiplySpectra(int32_t n, const float* p, const float* q, bool conjugateQ, float* out) {
    // The first two floats are separate real terms, the zero and the half-sampling frequency, so
    // they are multiplied on their own; complex pairs start at index 2.
    out[0] = p[0] * q[0];
    out[1] = p[1] * q[1];
    for (int32_t k = 2; k < n; k += 2) {
        const float pr = p[k], pi = p[k + 1], qr = q[k], qi = conjugateQ ? -q[k + 1] : q[k + 1];
        out[k] = pr * qr - pi * qi;
        out[k + 1] = pi * qr + pr * qi;
    }
}

// Where the response's term is exactly zero the quotient is set to zero, so that frequency is
// dropped instead of spreading infinities or NaNs through the inverse transform.
void divideSpectra(int32_t n, const float* a, const float* r, float* out) {
    out[0] = r[0] == 0.0f ? 0.0f : a[0] / r[0];
    out[1] = r[1] == 0.0f ? 0.0f : a[1] / r[1];
    for (int32_t k = 2; k < n; k += 2) {
        const double ar = a[k], ai = a[k + 1], rr = r[k], ri = r[k + 1];
        const double m = rr * rr + ri * ri;
        out[k] = m == 0.0 ? 0.0f : static_cast<float>((ar * rr + ai * ri) / m);
        out[k + 1] = m == 0.0 ? 0.0f : static_cast<float>((ai * rr - ar * ri) / m);
    }
}

} // namespace

extern "C" {

korvex_bool qmConvolution(int32_t nData, const float* pfData, int32_t nResponse,
                          const float* pfResponse, int32_t bDeconvolve, float* pfOut) {
    const int log2Size = korvex::analysis::log2OfPowerOfTwo(nData);
    if (log2Size < 1 || nResponse < 1 || nResponse > nData || !pfData || !pfResponse || !pfOut)
        return 0;
    auto response = zeroFilled(nData);
    auto data = zeroFilled(nData);
    if (!response || !data) return 0;

    // Wrap-around order: r(0) ... r(h) at the front, r(-h) ... r(-1) at the back.
    const int32_t h = nResponse / 2;
    // With nData 8 and nResponse 3, h is 1: slots 0 and 1 take pfResponse[0] and [1], slot 7 takes
    // pfResponse[2], and the rest stay zero.
    for (int32_t k = 0; k <= h; ++k) response[k] = pfResponse[k];
    for (int32_t k = 0; k < h; ++k) response[nData - 1 - k] = pfResponse[nResponse - 1 - k];
    // The transforms overwrite their input, so they run on copies. Since pfOut is written only
    // after both copies are made, it may be the same array as pfData.
    std::copy(pfData, pfData + nData, data.get());
    realFft(data.get(), log2Size, false);
    realFft(response.get(), log2Size, false);

    if (bDeconvolve)
        divideSpectra(nData, data.get(), response.get(), pfOut);
    else
        multiplySpectra(nData, data.get(), response.get(), false, pfOut);
    realFft(pfOut, log2Size, true);
    return 1;
}

korvex_bool qmCorrelation(int32_t nD, const float* pfData1, const float* pfData2, float* pfOut) {
    const int log2Size = korvex::analysis::log2OfPowerOfTwo(nD);
    if (log2Size < 1 || !pfData1 || !pfData2 || !pfOut) return 0;
    auto p = zeroFilled(nD);
    auto q = zeroFilled(nD);
    if (!p || !q) return 0;
    std::copy(pfData1, pfData1 + nD, p.get());
    std::copy(pfData2, pfData2 + nD, q.get());
    realFft(p.get(), log2Size, false);
    realFft(q.get(), log2Size, false);
    // The conjugate turns convolution into correlation: lag k collects pfData1[j + k] *
    // pfData2[j], with indices wrapping. A spike at 1 in pfData1 and at 0 in pfData2 peaks at lag
    // 1; negative lags sit at the end.
    multiplySpectra(nD, p.get(), q.get(), true, pfOut);
    realFft(pfOut, log2Size, true);
    return 1;
}

} // extern "C"
