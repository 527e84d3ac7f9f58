// qmMatrixTranspose, qmMatrixAddSum and qmMatrixMultiply.
#include "analysis/korvex_analysis.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace {

// Element q of an r x c matrix goes to (q mod c) * r + q / c in its transpose.
int64_t transposedIndex(int64_t q, int64_t rows, int64_t cols) {
    return (q % cols) * rows + q / cols;
}

// Moves each value of one cycle to its transposed place, carrying the displaced value on to the
// next step. The walk ends once start itself has been written. For 2 x 3 the cycle from 1 is 1, 2,
// 4, 3 and back to 1.
void rotateCycle(float* m, int64_t start, int64_t rows, int64_t cols) {
    float carried = m[start];
    int64_t q = start;
    do {
        const int64_t to = transposedIndex(q, rows, cols);
        std::swap(carried, m[to]);
        q = to;
    } while (q != start);
}

// Whether start is the smallest index of its cycle (used when no marks can be allocated).
bool leadsCycle(int64_t start, int64_t rows, int64_t cols) {
    // Meeting a smaller index means that the cycle was already rotated from there, since the
    // caller tries starts in ascending order.
    for (int64_t q = transposedIndex(start, rows, cols); q != start;
         q = transposedIndex(q, rows, cols))
        if (q < start) return false;
    return true;
}

} // namespace

extern "C" {

korvex_bool qmMatrixTranspose(int32_t nRow, int32_t nCol, float* pfMatrix) {
    if (nRow < 1 || nCol < 1 || !pfMatrix) return 0;
    const int64_t rows = nRow, cols = nCol, count = rows * cols;
    if (count < 2) return 0;
    // A square matrix only needs each pair above and below the diagonal exchanged, so no cycles
    // are followed.
    if (rows == cols) {
        for (int64_t i = 0; i < rows; ++i)
            for (int64_t j = i + 1; j < cols; ++j) std::swap(pfMatrix[i * cols + j], pfMatrix[j * cols + i]);
        return 1;
    }
    const std::size_t words = static_cast<std::size_t>((count + 63) / 64);
    // One zeroed bit per element. A failed allocation is tolerated: leadsCycle then picks the
    // starts, at the price of walking cycles repeatedly.
    std::unique_ptr<uint64_t[]> done(new (std::nothrow) uint64_t[words]());
    // The first and last elements keep their places in a transpose, so both are left out.
    for (int64_t q = 1; q < count - 1; ++q) {
        if (done) {
            if (done[q / 64] & (uint64_t{1} << (q % 64))) continue;
            // Marks the whole cycle before it is rotated, so that its other members are skipped
            // later. A second rotation would move the values on again.
            for (int64_t m = q;;) {
                done[m / 64] |= uint64_t{1} << (m % 64);
                m = transposedIndex(m, rows, cols);
                if (m == q) break;
            }
        } else if (!leadsCycle(q, rows, cols)) {
            continue;
        }
        rotateCycle(pfMatrix, q, rows, cols);
    }
    return 1;
}

korvex_bool qmMatrixAddSum(int32_t lRow, int32_t lCol, korvex_bool bSubtract, float* lpMatrixA,
                           const float* lpMatrixB) {
    if (lRow < 1 || lCol < 1 || !lpMatrixA || !lpMatrixB) return 0;
    // Widened before multiplying, as the product of two 32-bit counts may not fit in 32 bits.
    const int64_t count = int64_t{lRow} * lCol;
    if (count < 2) return 0;
    if (bSubtract)
        for (int64_t i = 0; i < count; ++i) lpMatrixA[i] -= lpMatrixB[i];
    else
        for (int64_t i = 0; i < count; ++i) lpMatrixA[i] += lpMatrixB[i];
    return 1;
}

korvex_bool qmMatrixMultiply(int32_t nRowMultiplicand, int32_t nColMultiplicand,
                             const float* pfMultiplicand, int32_t nRowMultiplier,
                             int32_t nColMultiplier, const float* pfMultiplier,
                             int32_t nProductType, float* pfResult) {
    // The order of these tests decides the result: an empty product returns 1 even with null
    // pointers, but a multiplicand with too few columns returns 0 even if the multiplier has no
    // columns.
    if (nRowMultiplicand < 1) return 1;
    // The sum runs over the multiplier's rows; it must not run past the multiplicand's rows.
    if (nColMultiplicand < nRowMultiplier) return 0;
    if (nColMultiplier < 1) return 1;
    if (!pfMultiplicand || !pfMultiplier || !pfResult) return 0;
    const bool negate = nProductType == MATRIX_MULTIPLY_NEGATIVE ||
                        nProductType == MATRIX_MULTIPLY_RESULT_MINUS;
    const bool assign = nProductType == MATRIX_MULTIPLY_POSITIVE ||
                        nProductType == MATRIX_MULTIPLY_NEGATIVE;
    // Without multiplier rows every sum is empty, so the assigning types write zeros and the
    // accumulating ones add zero.
    const int64_t inner = nRowMultiplier > 0 ? nRowMultiplier : 0;
    for (int64_t i = 0; i < nRowMultiplicand; ++i) {
        // Rows are stepped by the full width, though only the first inner columns are read: a 2 x
        // 3 multiplicand with a 2-row multiplier ignores its third column.
        const float* a = pfMultiplicand + i * nColMultiplicand;
        float* r = pfResult + i * nColMultiplier;
        for (int64_t j = 0; j < nColMultiplier; ++j) {
            double s = 0.0;
            for (int64_t k = 0; k < inner; ++k)
                s += static_cast<double>(a[k]) * pfMultiplier[k * nColMultiplier + j];
            if (negate) s = -s;
            // The sum stays in double, including the addition to the old element, and is rounded
            // to float just once.
            r[j] = assign ? static_cast<float>(s) : static_cast<float>(r[j] + s);
        }
    }
    return 1;
}

} // extern "C"
