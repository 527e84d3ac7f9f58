#include "analysis/host_array.h"

#include "core/automation/convert.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

namespace korvex::analysis {

using namespace automation;

namespace {

// A double beyond the float range becomes an infinity of its sign rather than undefined.
float toSingle(double x) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (x > kMax) return std::numeric_limits<float>::infinity();
    if (x < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

template <class T> void convertEach(const SafeArray& array, std::vector<float>& out) {
    const std::span<const T> values = array.data<T>().first(out.size());
    std::transform(values.begin(), values.end(), out.begin(), [](T x) {
        if constexpr (std::is_same_v<T, double>)
            return toSingle(x);
        else
            return static_cast<float>(x);
    });
}

float numberOf(const Variant& element) {
    const Variant& v = element.deref();
    if (v.vt() == VT_DISPATCH || v.isArray()) return 0.0f;
    const std::optional<double> x = toDouble(v);
    return x ? toSingle(*x) : 0.0f;
}

} // namespace

bool holdsNumbers(VarType elementType) {
    switch (elementType) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
        return true;
    default:
        return false;
    }
}

bool holdsReals(VarType elementType) {
    return elementType == VT_R4 || elementType == VT_R8;
}

std::size_t firstLineLength(const SafeArray& array) {
    if (array.dims() == 0) return 0;
    return std::min<std::size_t>(array.bound(0).count, array.elementCount());
}

std::vector<float> readFirstLine(const SafeArray& array) {
    // Row-major storage: the first elements run along the dimension stored first.
    std::vector<float> out(firstLineLength(array));
    switch (array.elementType()) {
    case VT_I1:
        convertEach<std::int8_t>(array, out);
        break;
    case VT_UI1:
        convertEach<std::uint8_t>(array, out);
        break;
    case VT_I2:
    case VT_BOOL:
        convertEach<std::int16_t>(array, out);
        break;
    case VT_UI2:
        convertEach<std::uint16_t>(array, out);
        break;
    case VT_I4:
    case VT_INT:
        convertEach<std::int32_t>(array, out);
        break;
    case VT_UI4:
    case VT_UINT:
        convertEach<std::uint32_t>(array, out);
        break;
    case VT_R4:
        convertEach<float>(array, out);
        break;
    case VT_R8:
        convertEach<double>(array, out);
        break;
    case VT_BSTR:
    case VT_VARIANT:
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = numberOf(array.elementAt(i));
        break;
    default: // errors and objects carry no numbers
        std::fill(out.begin(), out.end(), 0.0f);
        break;
    }
    return out;
}

} // namespace korvex::analysis
