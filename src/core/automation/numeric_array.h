#pragma once
// Reading a host's numeric arrays by their real element type: the one switch the array inputs
// of the gauges, charts and signal blocks share.

#include "core/automation/safearray.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>

namespace korvex::automation {

// Element types that hold plain numbers: 1-, 2- and 4-byte integers, signed and unsigned
// (VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT, VT_UINT), floats and doubles.
inline bool isNumericElement(VarType elementType) {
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

// A number as a float; a double beyond the float range becomes an infinity of its sign
// rather than undefined.
template <class T> float toSingle(T x) {
    if constexpr (std::is_same_v<T, double>) {
        constexpr double kMax = std::numeric_limits<float>::max();
        if (x > kMax) return std::numeric_limits<float>::infinity();
        if (x < -kMax) return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(x);
}

// Calls `visit` with `count` elements from storage offset `first` as a span of their own type,
// when the array holds plain numbers or booleans (the 16-bit -1 and 0 they are stored as), and
// answers true; answers false for every other element type. The range must lie inside the array.
template <class Visit>
bool visitNumericElements(const SafeArray& array, std::size_t first, std::size_t count,
                          Visit&& visit) {
    switch (array.elementType()) {
    case VT_I1:
        visit(array.data<std::int8_t>().subspan(first, count));
        return true;
    case VT_UI1:
        visit(array.data<std::uint8_t>().subspan(first, count));
        return true;
    case VT_I2:
    case VT_BOOL:
        visit(array.data<std::int16_t>().subspan(first, count));
        return true;
    case VT_UI2:
        visit(array.data<std::uint16_t>().subspan(first, count));
        return true;
    case VT_I4:
    case VT_INT:
        visit(array.data<std::int32_t>().subspan(first, count));
        return true;
    case VT_UI4:
    case VT_UINT:
        visit(array.data<std::uint32_t>().subspan(first, count));
        return true;
    case VT_R4:
        visit(array.data<float>().subspan(first, count));
        return true;
    case VT_R8:
        visit(array.data<double>().subspan(first, count));
        return true;
    default:
        return false;
    }
}

} // namespace korvex::automation
