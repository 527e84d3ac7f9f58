/*
 * Implements a typed array of one or more dimensions over a flat vector whose C++ type follows
 * from the element type. The constructor checks the bounds, stores them in reverse of declared
 * order and allocates the elements; the factories build on it and then copy values in. Element
 * access by index goes through offsetOf, which turns indices in declared order into a flat offset,
 * and then visits the storage. Some element types share a storage type, so elementType_ must be
 * consulted whenever a value is read or written.
 */
#include "core/automation/safearray.h"

#include "core/automation/convert.h"
#include "core/automation/dispatch.h"
#include "core/automation/error.h"

#include <algorithm>

namespace korvex::automation {

namespace {

// T must be the storage type the constructor picks for t, as float is for VT_R4.
template <class T> SafeArray fill1D(VarType t, std::span<const T> values, std::int32_t lbound) {
    SafeArray a = SafeArray::vector(t, static_cast<std::uint32_t>(values.size()), lbound);
    std::copy(values.begin(), values.end(), a.data<T>().begin());
    return a;
}

template <class T>
SafeArray fill2D(VarType t, std::uint32_t rows, std::uint32_t cols, std::span<const T> values) {
    // Widening rows first makes the product a size_t instead of a 32-bit one that could wrap. The
    // check precedes the copy, which would otherwise overrun or only partly fill the array.
    if (values.size() != std::size_t{rows} * cols)
        throw AutomationError(E_INVALIDARG, "array values do not match its dimensions");
    SafeArray a = SafeArray::matrix(t, rows, cols);
    std::copy(values.begin(), values.end(), a.data<T>().begin());
    return a;
}

} // namespace

SafeArray::SafeArray(VarType elementType, std::vector<SafeArrayBound> declaredBounds)
    : elementType_(elementType) {
    if (declaredBounds.empty() || declaredBounds.size() > kMaxDims)
        throw AutomationError(E_INVALIDARG, "an array needs 1 to 32 dimensions");
    std::size_t count = 1;
    for (const SafeArrayBound& b : declaredBounds) {
        // Dividing the limit tests the product before it is formed, so the multiplication cannot
        // overflow. If the limit were 100 and count 30, a dimension of 4 would be refused because
        // 30 exceeds 100 / 4 = 25. A zero dimension skips the division and makes the whole array
        // empty.
        if (b.count != 0 && count > kMaxElements / b.count)
            throw AutomationError(E_OUTOFMEMORY, "array too large");
        count *= b.count;
        if (count > kMaxElements) throw AutomationError(E_OUTOFMEMORY, "array too large");
        // The last index must be representable.
        if (b.count != 0 && static_cast<std::int64_t>(b.lbound) + b.count - 1 > INT32_MAX)
            throw AutomationError(E_INVALIDARG, "array bounds out of range");
    }
    elementCount_ = count;
    // Bounds declared as {rows, cols} are kept as {cols, rows}. Code that wants declared order has
    // to count from the back.
    bounds_.assign(declaredBounds.rbegin(), declaredBounds.rend());
    // Sizing a vector by count value-initializes its elements: numbers start at 0, strings empty
    // and object references null.
    switch (elementType) {
    case VT_I1:
        storage_ = std::vector<std::int8_t>(count);
        break;
    case VT_UI1:
        storage_ = std::vector<std::uint8_t>(count);
        break;
    case VT_I2:
    // Shares 16-bit storage with VT_I2, so the vector alone cannot tell booleans from shorts.
    case VT_BOOL:
        storage_ = std::vector<std::int16_t>(count);
        break;
    case VT_UI2:
        storage_ = std::vector<std::uint16_t>(count);
        break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        storage_ = std::vector<std::int32_t>(count);
        break;
    case VT_UI4:
    case VT_UINT:
        storage_ = std::vector<std::uint32_t>(count);
        break;
    case VT_R4:
        storage_ = std::vector<float>(count);
        break;
    case VT_R8:
        storage_ = std::vector<double>(count);
        break;
    case VT_BSTR:
        storage_ = std::vector<std::string>(count);
        break;
    case VT_VARIANT:
        storage_ = std::vector<Variant>(count);
        break;
    case VT_DISPATCH:
        storage_ = std::vector<Ref<Dispatch>>(count);
        break;
    default:
        throw AutomationError(DISP_E_BADVARTYPE, "arrays cannot hold " + varTypeName(elementType));
    }
}

// Copies own separate element storage, but copied VT_DISPATCH elements are Refs to the same
// objects.
SafeArray::SafeArray(const SafeArray&) = default;
SafeArray::SafeArray(SafeArray&&) noexcept = default;
SafeArray& SafeArray::operator=(const SafeArray&) = default;
SafeArray& SafeArray::operator=(SafeArray&&) noexcept = default;
SafeArray::~SafeArray() = default;

SafeArray SafeArray::vector(VarType t, std::uint32_t count, std::int32_t lbound) {
    return SafeArray(t, {{lbound, count}});
}

SafeArray SafeArray::matrix(VarType t, std::uint32_t rows, std::uint32_t cols,
                            std::int32_t rowLbound, std::int32_t colLbound) {
    return SafeArray(t, {{rowLbound, rows}, {colLbound, cols}});
}

SafeArray SafeArray::ofFloats(std::span<const float> v, std::int32_t lb) {
    return fill1D(VT_R4, v, lb);
}
SafeArray SafeArray::ofDoubles(std::span<const double> v, std::int32_t lb) {
    return fill1D(VT_R8, v, lb);
}
SafeArray SafeArray::ofShorts(std::span<const std::int16_t> v, std::int32_t lb) {
    return fill1D(VT_I2, v, lb);
}
SafeArray SafeArray::ofLongs(std::span<const std::int32_t> v, std::int32_t lb) {
    return fill1D(VT_I4, v, lb);
}
SafeArray SafeArray::ofBytes(std::span<const std::uint8_t> v, std::int32_t lb) {
    return fill1D(VT_UI1, v, lb);
}
SafeArray SafeArray::ofStrings(std::span<const std::string> v, std::int32_t lb) {
    return fill1D(VT_BSTR, v, lb);
}
SafeArray SafeArray::ofVariants(std::span<const Variant> v, std::int32_t lb) {
    return fill1D(VT_VARIANT, v, lb);
}
// Values are expected row by row. In a 2 by 3 array, v[4] is row 1, column 1 counted from zero, as
// 1 * 3 + 1 = 4.
SafeArray SafeArray::ofFloats2D(std::uint32_t r, std::uint32_t c, std::span<const float> v) {
    return fill2D(VT_R4, r, c, v);
}
SafeArray SafeArray::ofDoubles2D(std::uint32_t r, std::uint32_t c, std::span<const double> v) {
    return fill2D(VT_R8, r, c, v);
}

// Takes the index in stored order: for a matrix, 0 gives the columns and 1 the rows.
const SafeArrayBound& SafeArray::bound(std::size_t storedIndex) const {
    if (storedIndex >= bounds_.size()) throw AutomationError(DISP_E_BADINDEX, "no such dimension");
    return bounds_[storedIndex];
}

// Takes the index in declared order and mirrors it: with two dimensions, 0 reads bounds_[1], which
// is the rows of a matrix.
const SafeArrayBound& SafeArray::declaredBound(std::size_t declaredIndex) const {
    if (declaredIndex >= bounds_.size())
        throw AutomationError(DISP_E_BADINDEX, "no such dimension");
    return bounds_[bounds_.size() - 1 - declaredIndex];
}

std::int32_t SafeArray::lbound(std::size_t dimension1) const {
    // Zero is refused before the subtraction, which would wrap an unsigned value; numbers past the
    // last dimension are refused by declaredBound.
    if (dimension1 == 0) throw AutomationError(DISP_E_BADINDEX, "dimensions count from 1");
    return declaredBound(dimension1 - 1).lbound;
}

std::int32_t SafeArray::ubound(std::size_t dimension1) const {
    if (dimension1 == 0) throw AutomationError(DISP_E_BADINDEX, "dimensions count from 1");
    const SafeArrayBound& b = declaredBound(dimension1 - 1);
    // An empty dimension yields one less than its lower bound, so lower bound 0 with count 0 gives
    // -1. The sum is done in 64 bits because the count is unsigned and may not fit a signed 32-bit
    // value.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(b.lbound) + b.count - 1);
}

std::optional<std::size_t>
SafeArray::offsetOf(std::span<const std::int32_t> indices) const noexcept {
    // A wrong number of indices is reported just like an index out of range, with an empty result.
    if (indices.size() != bounds_.size()) return std::nullopt;
    std::size_t offset = 0;
    const std::size_t n = bounds_.size();
    for (std::size_t d = 0; d < n; ++d) {
        const SafeArrayBound& b = bounds_[n - 1 - d]; // declared dimension d
        // The subtraction needs 64 bits: index 2147483647 with lower bound -1 gives 2147483648,
        // too large for 32 bits.
        const std::int64_t rel = static_cast<std::int64_t>(indices[d]) - b.lbound;
        // With a count of 0 no index passes, so an empty array has no valid offset.
        if (rel < 0 || rel >= static_cast<std::int64_t>(b.count)) return std::nullopt;
        // Each step scales the offset so far by the next dimension's size, which makes the last
        // declared index vary fastest. In a 2 by 3 array with lower bounds 0, indices {1, 2} give
        // 0 * 2 + 1 = 1, then 1 * 3 + 2 = 5.
        offset = offset * b.count + static_cast<std::size_t>(rel);
    }
    return offset;
}

// Takes a flat offset as offsetOf computes it, not an index relative to a lower bound. The visitor
// picks the code for the storage type, and elementType_ then restores the distinction between
// types that share it.
Variant SafeArray::elementAt(std::size_t offset) const {
    if (offset >= elementCount_) throw AutomationError(DISP_E_BADINDEX, "array index out of range");
    return std::visit(
        [&](const auto& vec) -> Variant {
            using T = typename std::decay_t<decltype(vec)>::value_type;
            const T& x = vec[offset];
            if constexpr (std::is_same_v<T, std::int16_t>) {
                // Any nonzero stored value reads back as true.
                return elementType_ == VT_BOOL ? Variant(x != 0) : Variant(x);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                if (elementType_ == VT_INT) return Variant::integer(x);
                if (elementType_ == VT_ERROR) return Variant::error(x);
                return Variant(x);
            } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                return elementType_ == VT_UINT ? Variant::uinteger(x) : Variant(x);
            } else {
                return Variant(x);
            }
        },
        storage_);
}

HRESULT SafeArray::getElement(std::span<const std::int32_t> indices, Variant& out) const {
    const auto offset = offsetOf(indices);
    // On failure out is left as it was.
    if (!offset) return DISP_E_BADINDEX;
    out = elementAt(*offset);
    return S_OK;
}

HRESULT SafeArray::putElement(std::span<const std::int32_t> indices, const Variant& value) {
    const auto offset = offsetOf(indices);
    if (!offset) return DISP_E_BADINDEX;
    Variant converted;
    if (elementType_ == VT_VARIANT) {
        // Takes the value with no conversion, so elements of one VT_VARIANT array may differ in
        // type.
        converted = value.deref();
    } else {
        // Conversion happens before the storage is touched, so a failed one leaves the old element
        // in place and its code goes back to the caller.
        const HRESULT hr = changeType(converted, value, elementType_);
        if (failed(hr)) return hr;
    }
    const std::size_t i = *offset;
    std::visit(
        [&](auto& vec) {
            using T = typename std::decay_t<decltype(vec)>::value_type;
            if constexpr (std::is_same_v<T, Variant>) {
                vec[i] = std::move(converted);
            } else if constexpr (std::is_same_v<T, std::int8_t>) {
                vec[i] = converted.i1();
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                vec[i] = converted.ui1();
            } else if constexpr (std::is_same_v<T, std::int16_t>) {
                // Booleans are written in their raw 16-bit form, the one this storage holds,
                // instead of through the short accessor.
                vec[i] = elementType_ == VT_BOOL ? converted.boolRaw() : converted.i2();
            } else if constexpr (std::is_same_v<T, std::uint16_t>) {
                vec[i] = converted.ui2();
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                vec[i] = elementType_ == VT_INT     ? converted.intValue()
                         : elementType_ == VT_ERROR ? converted.scode()
                                                    : converted.i4();
            } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                vec[i] = elementType_ == VT_UINT ? converted.uintValue() : converted.ui4();
            } else if constexpr (std::is_same_v<T, float>) {
                vec[i] = converted.r4();
            } else if constexpr (std::is_same_v<T, double>) {
                vec[i] = converted.r8();
            } else if constexpr (std::is_same_v<T, std::string>) {
                vec[i] = converted.bstr();
            } else {
                // Ref<Dispatch> is the one storage type left at this point. A storage type added
                // to the constructor needs its own branch above.
                vec[i] = converted.dispatch();
            }
        },
        storage_);
    return S_OK;
}

bool operator==(const SafeArray& a, const SafeArray& b) {
    // The type must match because VT_I2 and VT_BOOL could hold identical storage. Bounds count
    // too: equal values starting at 0 and at 1 make unequal arrays. A NaN element makes an array
    // differ even from its own copy, and object elements compare by identity.
    return a.elementType_ == b.elementType_ && a.bounds_ == b.bounds_ && a.storage_ == b.storage_;
}

} // namespace korvex::automation
