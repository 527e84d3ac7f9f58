#include "charts/chart_data.h"

#include "core/automation/convert.h"
#include "core/automation/safearray.h"

#include <algorithm>
#include <limits>

namespace korvex::charts {

using namespace automation;

namespace {

bool isChartElement(VarType t) {
    return t == VT_R4 || t == VT_I2 || t == VT_I4 || t == VT_R8;
}

// The array of a value, when it is one with an element type the charts take.
const SafeArray* chartArray(const Variant& value) {
    const Variant& v = value.deref();
    if (!v.isArray()) return nullptr;
    const SafeArray& array = v.array();
    if (!isChartElement(array.elementType()) || array.dims() == 0) return nullptr;
    return &array;
}

template <class T>
void appendAsFloats(std::span<const T> source, std::size_t first, std::size_t count,
                    std::vector<float>& out) {
    out.reserve(out.size() + count);
    for (std::size_t i = first; i < first + count; ++i)
        out.push_back(static_cast<float>(source[i]));
}

// `count` values from storage offset `first`; the caller keeps the range inside the array.
std::vector<float> floatsOf(const SafeArray& array, std::size_t first, std::size_t count) {
    std::vector<float> out;
    switch (array.elementType()) {
    case VT_R4:
        appendAsFloats(array.data<float>(), first, count, out);
        break;
    case VT_I2:
        appendAsFloats(array.data<std::int16_t>(), first, count, out);
        break;
    case VT_I4:
        appendAsFloats(array.data<std::int32_t>(), first, count, out);
        break;
    case VT_R8:
        appendAsFloats(array.data<double>(), first, count, out);
        break;
    default:
        break;
    }
    return out;
}

bool fitsLong(std::size_t n) {
    return n <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

} // namespace

std::optional<ChartRows> readChartRows(const Variant& value) {
    const SafeArray* array = chartArray(value);
    if (array == nullptr || array->dims() > 2) return std::nullopt;
    ChartRows result;
    if (array->dims() == 1) {
        const std::size_t count = array->elementCount();
        if (!fitsLong(count)) return std::nullopt;
        result.pointCount = static_cast<std::int32_t>(count);
        result.rows.push_back(floatsOf(*array, 0, count));
        return result;
    }
    if (array->bound(0).lbound != 0 || array->bound(1).lbound != 0) return std::nullopt;
    const std::size_t points = array->bound(0).count;
    const std::size_t rows = array->bound(1).count;
    if (!fitsLong(points) || !fitsLong(rows)) return std::nullopt;
    result.pointCount = static_cast<std::int32_t>(points);
    result.rows.reserve(rows);
    for (std::size_t j = 0; j < rows; ++j)
        result.rows.push_back(floatsOf(*array, j * points, points));
    return result;
}

std::optional<std::vector<float>> readChartValues(const Variant& value) {
    const SafeArray* array = chartArray(value);
    if (array == nullptr || array->dims() > 2) return std::nullopt;
    // A two-dimensional array may declare more values in a row than it holds (an empty
    // dimension): never read past its storage.
    const std::size_t count = std::min<std::size_t>(array->bound(0).count, array->elementCount());
    if (!fitsLong(count)) return std::nullopt;
    return floatsOf(*array, 0, count);
}

std::optional<std::vector<float>> readChartPoints(const Variant& value) {
    const Variant& v = value.deref();
    if (v.isArray()) return readChartValues(v);
    if (v.isEmpty() || v.isNull() || v.vt() == VT_BSTR || v.vt() == VT_DISPATCH)
        return std::nullopt;
    if (std::optional<float> single = toFloat(v)) return std::vector<float>{*single};
    return std::nullopt;
}

} // namespace korvex::charts
