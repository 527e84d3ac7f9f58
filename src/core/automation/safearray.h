#pragma once
// Multi-dimensional automation arrays.
//
// The bound descriptors are kept as the platform keeps them: bound(0), the FIRST STORED
// descriptor, describes the RIGHT-MOST declared dimension. Index vectors are always given in
// declared order (left-most first). Storage is row-major: the right-most index varies fastest.
// So for a 2-D array declared [rows][cols], bound(0).count is cols, bound(1).count is rows, and
// the element at (r, c) lives at r * cols + c.

#include "core/automation/error.h"
#include "core/automation/hresult.h"
#include "core/automation/variant.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace korvex::automation {

struct SafeArrayBound {
    std::int32_t lbound = 0;
    std::uint32_t count = 0;
    friend bool operator==(const SafeArrayBound&, const SafeArrayBound&) = default;
};

class SafeArray {
public:
    // Limits that keep a hostile array from exhausting memory.
    static constexpr std::size_t kMaxDims = 32;
    static constexpr std::size_t kMaxElements = std::size_t{1} << 28;

    // Element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT, VT_UINT, VT_R4, VT_R8,
    // VT_BOOL, VT_ERROR, VT_BSTR, VT_VARIANT, VT_DISPATCH. Bounds in DECLARED order (left-most
    // first). Elements start zero / empty. Throws AutomationError: DISP_E_BADVARTYPE for another
    // element type, E_INVALIDARG for no dimension or too many, E_OUTOFMEMORY past kMaxElements.
    SafeArray(VarType elementType, std::vector<SafeArrayBound> declaredBounds);
    SafeArray(const SafeArray&);
    SafeArray(SafeArray&&) noexcept;
    SafeArray& operator=(const SafeArray&);
    SafeArray& operator=(SafeArray&&) noexcept;
    ~SafeArray();

    static SafeArray vector(VarType elementType, std::uint32_t count, std::int32_t lbound = 0);
    // Declared [rows][cols]; each dimension from lbound.
    static SafeArray matrix(VarType elementType, std::uint32_t rows, std::uint32_t cols,
                            std::int32_t rowLbound = 0, std::int32_t colLbound = 0);
    static SafeArray ofFloats(std::span<const float> values, std::int32_t lbound = 0);
    static SafeArray ofDoubles(std::span<const double> values, std::int32_t lbound = 0);
    static SafeArray ofShorts(std::span<const std::int16_t> values, std::int32_t lbound = 0);
    static SafeArray ofLongs(std::span<const std::int32_t> values, std::int32_t lbound = 0);
    static SafeArray ofBytes(std::span<const std::uint8_t> values, std::int32_t lbound = 0);
    static SafeArray ofStrings(std::span<const std::string> values, std::int32_t lbound = 0);
    static SafeArray ofVariants(std::span<const Variant> values, std::int32_t lbound = 0);
    // Row-major values of a [rows][cols] array; values.size() must be rows * cols.
    static SafeArray ofFloats2D(std::uint32_t rows, std::uint32_t cols,
                                std::span<const float> values);
    static SafeArray ofDoubles2D(std::uint32_t rows, std::uint32_t cols,
                                 std::span<const double> values);

    VarType elementType() const noexcept { return elementType_; }
    std::size_t dims() const noexcept { return bounds_.size(); }
    // Stored descriptor i: 0 is the right-most declared dimension.
    const SafeArrayBound& bound(std::size_t storedIndex) const;
    // Declared dimension d, 0 the left-most.
    const SafeArrayBound& declaredBound(std::size_t declaredIndex) const;
    // The platform's 1-based dimension numbering (1 = left-most declared).
    std::int32_t lbound(std::size_t dimension1) const;
    std::int32_t ubound(std::size_t dimension1) const;
    std::size_t elementCount() const noexcept { return elementCount_; }

    // Row-major offset of an index vector in declared order; nullopt when the vector has the
    // wrong length or an index lies outside its bounds.
    std::optional<std::size_t> offsetOf(std::span<const std::int32_t> indices) const noexcept;

    // DISP_E_BADINDEX for a bad index vector; reading never leaves the storage.
    HRESULT getElement(std::span<const std::int32_t> indices, Variant& out) const;
    // Converts value to the element type first (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW).
    HRESULT putElement(std::span<const std::int32_t> indices, const Variant& value);
    Variant elementAt(std::size_t offset) const; // offset < elementCount()

    // Typed raw storage in row-major order. T is the storage type of the element type:
    // int8_t, uint8_t, int16_t (VT_I2 and VT_BOOL), uint16_t, int32_t (VT_I4, VT_INT, VT_ERROR),
    // uint32_t (VT_UI4, VT_UINT), float, double, std::string (VT_BSTR), Variant,
    // Ref<Dispatch>. Any other T throws AutomationError(DISP_E_TYPEMISMATCH).
    template <class T> std::span<T> data();
    template <class T> std::span<const T> data() const;

    friend bool operator==(const SafeArray& a, const SafeArray& b);

private:
    using Storage =
        std::variant<std::vector<std::int8_t>, std::vector<std::uint8_t>, std::vector<std::int16_t>,
                     std::vector<std::uint16_t>, std::vector<std::int32_t>,
                     std::vector<std::uint32_t>, std::vector<float>, std::vector<double>,
                     std::vector<std::string>, std::vector<Variant>, std::vector<Ref<Dispatch>>>;

    VarType elementType_;
    std::vector<SafeArrayBound> bounds_; // stored order: [0] is the right-most declared dimension
    std::size_t elementCount_ = 0;
    Storage storage_;
};

template <class T> std::span<T> SafeArray::data() {
    if (auto* v = std::get_if<std::vector<T>>(&storage_)) return {v->data(), v->size()};
    throw AutomationError(DISP_E_TYPEMISMATCH,
                          "array element type is " + varTypeName(elementType_));
}

template <class T> std::span<const T> SafeArray::data() const {
    if (auto* v = std::get_if<std::vector<T>>(&storage_)) return {v->data(), v->size()};
    throw AutomationError(DISP_E_TYPEMISMATCH,
                          "array element type is " + varTypeName(elementType_));
}

} // namespace korvex::automation
