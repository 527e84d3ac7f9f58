// qmMatrixInvert: Gauss-Jordan elimination in place with row pivoting.
#include "analysis/korvex_analysis.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>

// Pass k brings the largest remaining entry of column k to the diagonal, clears the column in the
// other rows and stores a column of the inverse in its place. For the rows (0, 2) and (4, 0), the
// swap gives diagonal 4, 2 and determinant -8; the reduced diagonal 0.25, 0.5 becomes (0, 0.25)
// and (0.5, 0) once the columns are swapped back.
extern "C" korvex_bool qmMatrixInvert(int32_t lRow, float* pfMatrix, float* pfDeterminant) {
    if (lRow < 2 || !pfMatrix || !pfDeterminant) return 0;
    const int64_t n = lRow;
    std::unique_ptr<int64_t[]> pivotRow(new (std::nothrow) int64_t[static_cast<std::size_t>(n)]);
    if (!pivotRow) return 0;
    auto at = [&](int64_t r, int64_t c) -> float& { return pfMatrix[r * n + c]; };

    double det = 1.0;
    bool singular = false;
    for (int64_t k = 0; k < n; ++k) {
        int64_t p = k;
        // A column of zeros leaves p = k, and its zero pivot then ends the elimination as
        // singular.
        float largest = 0.0f;
        for (int64_t r = k; r < n; ++r)
            if (std::fabs(at(r, k)) > largest) {
                largest = std::fabs(at(r, k));
                p = r;
            }
        pivotRow[k] = p;
        if (p != k) {
            for (int64_t c = 0; c < n; ++c) std::swap(at(p, c), at(k, c));
            det = -det;
        }
        const float pivot = at(k, k);
        det *= pivot;
        // The test is on the running determinant, so a small-scaled matrix counts as singular.
        if (std::fabs(det) < 1e-20) {
            singular = true;
            break;
        }
        for (int64_t c = 0; c < n; ++c) at(k, c) /= pivot;
        for (int64_t r = 0; r < n; ++r) {
            if (r == k) continue;
            const float f = at(r, k);
            // Column k is left out because it receives the inverse's entry afterwards, computed
            // from the saved f.
            for (int64_t c = 0; c < n; ++c)
                if (c != k) at(r, c) -= f * at(k, c);
            at(r, k) = -f / pivot;
        }
        at(k, k) = 1.0f / pivot;
    }
    // Row swaps of the input become column swaps of the inverse, undone in reverse order.
    if (!singular)
        for (int64_t k = n - 1; k >= 0; --k)
            if (pivotRow[k] != k)
                for (int64_t r = 0; r < n; ++r) std::swap(at(r, k), at(r, pivotRow[k]));
    *pfDeterminant = singular ? 0.0f : static_cast<float>(det);
    return 1;
}
