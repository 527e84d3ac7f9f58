/*
 * Converts between host Variants and the vectors of doubles used for I/O. readSamples looks
 * through a reference, then treats the value as a scalar or copies an array, by its typed storage
 * where it is numeric and element by element otherwise. toVariant goes back, with the `array` flag
 * deciding the shape.
 */
#include "io/sample_values.h"

#include "core/automation/convert.h"
#include "core/automation/numeric_array.h"
#include "core/automation/safearray.h"

namespace korvex::io {

using namespace automation;

Variant Samples::toVariant() const {
    if (!array) return Variant(values.empty() ? 0.0 : values.front());
    return Variant(SafeArray::ofDoubles(values));
}

std::optional<Samples> readSamples(const Variant& value, std::size_t maxCount) {
    const Variant& v = value.deref();
    if (!v.isArray()) {
        // Empty and Null count as no value here, not as 0.
        if (v.vt() == VT_DISPATCH || v.vt() == VT_ERROR || v.isEmpty() || v.isNull())
            return std::nullopt;
        const std::optional<double> x = toDouble(v);
        if (!x) return std::nullopt;
        return Samples::scalar(*x);
    }
    const SafeArray& a = v.array();
    if (a.dims() != 1 || a.elementCount() == 0 || a.elementCount() > maxCount) return std::nullopt;
    Samples out;
    out.array = true;
    out.values.reserve(a.elementCount());
    // The lambda is instantiated per element type; a false result leads to the slower path below.
    const bool numeric = visitNumericElements(a, 0, a.elementCount(), [&](auto span) {
        for (auto x : span)
            out.values.push_back(static_cast<double>(x));
    });
    if (numeric) return out;
    if (a.elementType() != VT_VARIANT && a.elementType() != VT_BSTR) return std::nullopt;
    for (std::size_t i = 0; i < a.elementCount(); ++i) {
        const Variant element = a.elementAt(i);
        // One unusable element refuses the whole array, including the values already copied.
        if (element.isArray() || element.vt() == VT_DISPATCH || element.vt() == VT_ERROR)
            return std::nullopt;
        const std::optional<double> x = toDouble(element);
        if (!x) return std::nullopt;
        out.values.push_back(*x);
    }
    return out;
}

void appendSamples(Samples& into, const Samples& next) {
    into.values.insert(into.values.end(), next.values.begin(), next.values.end());
    // Set even for two scalars: 3 followed by 4 becomes the array [3, 4].
    into.array = true;
}

} // namespace korvex::io
