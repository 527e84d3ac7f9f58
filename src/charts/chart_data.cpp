/*
 * Turns a host's Variant into float vectors in one of three shapes: rows for several plots, a
 * single series, or the points of a method argument. Array input is first checked for element type
 * and dimensions, then a range of its storage is copied, either directly as numbers or element by
 * element through one conversion rule. A refusal is nullopt for the whole value, never a shortened
 * result. An array is not refused just for having no elements, so callers must tell an empty
 * result from nullopt.
 */
#include "charts/chart_data.h"

#include "core/automation/convert.h"
#include "core/automation/numeric_array.h"
#include "core/automation/safearray.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace korvex::charts {

using namespace automation;

namespace {

bool isChartElement(VarType t) {
    return isNumericElement(t) || t == VT_BOOL || t == VT_BSTR || t == VT_VARIANT;
}

// The array of a value, when it is one with an element type the charts take.
const SafeArray* chartArray(const Variant& value) {
    // The returned pointer refers into the caller's value, or into what that value references, so
    // it must not outlive it.
    const Variant& v = value.deref();
    if (!v.isArray()) return nullptr;
    const SafeArray& array = v.array();
    if (!isChartElement(array.elementType()) || array.dims() == 0 || array.dims() > 2)
        return nullptr;
    return &array;
}

std::optional<float> numberOf(const Variant& element) {
    const Variant& v = element.deref();
    if (v.vt() == VT_DISPATCH || v.isArray() || v.isEmpty() || v.isNull()) return std::nullopt;
    const std::optional<double> x = toDouble(v);
    if (!x) return std::nullopt;
    return toSingle(*x);
}

template <class T>
bool appendConverted(std::span<const T> source, std::size_t first, std::size_t count,
                     std::vector<float>& out) {
    for (const T& element : source.subspan(first, count)) {
        std::optional<float> x;
        if constexpr (std::is_same_v<T, Variant>)
            x = numberOf(element);
        else
            x = numberOf(Variant(element));
        // Values appended before the failure stay in `out`; floatsOf drops the whole vector, so no
        // partial row gets out.
        if (!x) return false;
        out.push_back(*x);
    }
    return true;
}

// `count` values from storage offset `first` appended to `out`; the caller keeps the range
// inside the array. False when an element is no number.
bool appendFloats(const SafeArray& array, std::size_t first, std::size_t count,
                  std::vector<float>& out) {
    out.reserve(out.size() + count);
    const bool numbers = visitNumericElements(array, first, count, [&](auto values) {
        for (const auto x : values)
            out.push_back(toSingle(x));
    });
    // Text and variants go one at a time because each element can fail on its own.
    if (numbers) return true;
    switch (array.elementType()) {
    case VT_BSTR:
        return appendConverted(array.data<std::string>(), first, count, out);
    case VT_VARIANT:
        return appendConverted(array.data<Variant>(), first, count, out);
    default:
        return false;
    }
}

std::optional<std::vector<float>> floatsOf(const SafeArray& array, std::size_t first,
                                           std::size_t count) {
    std::vector<float> out;
    if (!appendFloats(array, first, count, out)) return std::nullopt;
    return out;
}

// Point counts are held as 32-bit signed values, so a count above 2147483647 is refused rather
// than narrowed.
bool fitsLong(std::size_t n) {
    return n <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

} // namespace

std::optional<ChartRows> readChartRows(const Variant& value) {
    const SafeArray* array = chartArray(value);
    if (array == nullptr) return std::nullopt;
    ChartRows result;
    if (array->dims() == 1) {
        const std::size_t count = array->elementCount();
        if (!fitsLong(count)) return std::nullopt;
        std::optional<std::vector<float>> row = floatsOf(*array, 0, count);
        if (!row) return std::nullopt;
        result.pointCount = static_cast<std::int32_t>(count);
        result.rows.push_back(std::move(*row));
        return result;
    }
    if (array->bound(0).lbound != 0 || array->bound(1).lbound != 0) return std::nullopt;
    const std::size_t points = array->bound(0).count;
    const std::size_t rows = array->bound(1).count;
    if (!fitsLong(points) || !fitsLong(rows)) return std::nullopt;
    result.pointCount = static_cast<std::int32_t>(points);
    result.rows.reserve(rows);
    for (std::size_t j = 0; j < rows; ++j) {
        // Row j is the contiguous block starting at j * points: with 2 rows of 3 points, row 1
        // takes offsets 3 to 5. A bad element in a later row also discards the rows already read.
        std::optional<std::vector<float>> row = floatsOf(*array, j * points, points);
        if (!row) return std::nullopt;
        result.rows.push_back(std::move(*row));
    }
    return result;
}

std::optional<std::vector<float>> readChartValues(const Variant& value) {
    const SafeArray* array = chartArray(value);
    if (array == nullptr) return std::nullopt;
    // A column vector (n x 1) is a series like a row vector; of a matrix the first row. A
    // two-dimensional array may declare more values in a row than it holds (an empty
    // dimension): never read past its storage.
    const bool columnVector = array->dims() == 2 && array->bound(0).count == 1;
    const std::size_t declared = columnVector ? array->bound(1).count : array->bound(0).count;
    // Counts of 1 and 4 in bounds 0 and 1 give a series of 4; 3 and 2 give the first 3 of 6
    // values; 3 and 0 give min(3, 0) = 0.
    const std::size_t count = std::min<std::size_t>(declared, array->elementCount());
    if (!fitsLong(count)) return std::nullopt;
    return floatsOf(*array, 0, count);
}

std::optional<std::vector<float>> readChartPoints(const Variant& value) {
    const Variant& v = value.deref();
    if (v.isArray()) return readChartValues(v);
    // A lone string is refused here, although strings inside an array are converted. Empty and
    // null stop here too, so a missing argument cannot become a point.
    if (v.isEmpty() || v.isNull() || v.vt() == VT_BSTR || v.vt() == VT_DISPATCH)
        return std::nullopt;
    if (std::optional<float> single = toFloat(v)) return std::vector<float>{*single};
    return std::nullopt;
}

} // namespace korvex::charts
