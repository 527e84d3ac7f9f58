/*
 * Copies the first stored dimension of an automation array into floats. readFirstLine sizes its
 * result with firstLineLength, tries a bulk conversion for numeric element types, and falls back
 * to numberOf, element by element, for strings and variants.
 */
#include "analysis/host_array.h"

#include "core/automation/convert.h"
#include "core/automation/numeric_array.h"

#include <algorithm>
#include <optional>

namespace korvex::analysis {

using namespace automation;

namespace {

float numberOf(const Variant& element) {
    const Variant& v = element.deref();
    if (v.vt() == VT_DISPATCH || v.isArray()) return 0.0f;
    const std::optional<double> x = toDouble(v);
    return x ? toSingle(*x) : 0.0f;
}

} // namespace

bool holdsReals(VarType elementType) {
    return elementType == VT_R4 || elementType == VT_R8;
}

std::size_t firstLineLength(const SafeArray& array) {
    if (array.dims() == 0) return 0;
    // Capped by the element count, so that the length cannot exceed what the array holds even when
    // another dimension is empty.
    return std::min<std::size_t>(array.bound(0).count, array.elementCount());
}

std::vector<float> readFirstLine(const SafeArray& array) {
    // Row-major storage: the first elements run along the dimension stored first.
    std::vector<float> out(firstLineLength(array));
    const bool numbers = visitNumericElements(array, 0, out.size(), [&](auto values) {
        std::transform(values.begin(), values.end(), out.begin(),
                       [](auto x) { return toSingle(x); });
    });
    if (numbers) return out;
    if (array.elementType() == VT_BSTR || array.elementType() == VT_VARIANT) {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = numberOf(array.elementAt(i));
    } else { // errors and objects carry no numbers
        std::fill(out.begin(), out.end(), 0.0f);
    }
    return out;
}

} // namespace korvex::analysis
