/*
 * Averages the leading run of an array's storage: common numeric types are read straight from the
 * typed data, others are converted one element at a time.
 */
#include "discrete/array_mean.h"

#include "core/automation/convert.h"

#include <algorithm>

namespace korvex::discrete {

using namespace automation;

namespace {

template <class T> float sumOf(const SafeArray& array, std::size_t n) {
    float sum = 0.0f;
    // A float holds 24 significant bits, so an integer 16777217 is added as 16777216.
    for (const T& x : array.data<T>().first(n)) sum += static_cast<float>(x);
    return sum;
}

} // namespace

std::optional<float> meanOfFirstDimension(const SafeArray& array) {
    if (array.dims() == 0) return std::nullopt;
    // Row-major storage: the first elements run along the dimension stored first, with every
    // other index at its lower bound.
    const std::size_t n = std::min<std::size_t>(array.bound(0).count, array.elementCount());
    // Also keeps the division at the end from dividing by zero.
    if (n == 0) return std::nullopt;
    float sum = 0.0f;
    switch (array.elementType()) {
    case VT_R4: sum = sumOf<float>(array, n); break;
    case VT_R8: sum = sumOf<double>(array, n); break;
    case VT_I4: sum = sumOf<std::int32_t>(array, n); break;
    case VT_I2:
    // A Boolean is stored as a 16-bit -1 or 0, so one true and one false average -0.5.
    case VT_BOOL: sum = sumOf<std::int16_t>(array, n); break;
    default:
        for (std::size_t i = 0; i < n; ++i) {
            const std::optional<float> x = toFloat(array.elementAt(i));
            // One element that does not convert voids the whole reading instead of being skipped.
            if (!x) return std::nullopt;
            sum += *x;
        }
        break;
    }
    return sum / static_cast<float>(n);
}

} // namespace korvex::discrete
