/*
 * Converts the values on wires to floats and computes the spectrum transforms from them.
 * transformed builds on floatsOf, so it accepts whatever array types that one reads.
 */
#include "panel/wire_values.h"

#include "core/automation/convert.h"
#include "core/automation/safearray.h"

#include <cmath>

namespace korvex::panel {

using namespace automation;

std::vector<float> floatsOf(const Variant& value) {
    const Variant& v = value.deref();
    std::vector<float> out;
    if (!v.isArray()) {
        // A scalar that does not convert gives an empty result, though valueLength counts it as 1.
        if (auto f = toFloat(v)) out.push_back(*f);
        return out;
    }
    const SafeArray& a = v.array();
    out.reserve(a.elementCount());
    switch (a.elementType()) {
    case VT_R4:
        out.assign(a.data<float>().begin(), a.data<float>().end());
        break;
    case VT_R8:
        for (double x : a.data<double>())
            out.push_back(static_cast<float>(x));
        break;
    default:
        // An element that does not convert becomes 0, so that the others keep their positions.
        for (std::size_t i = 0; i < a.elementCount(); ++i)
            out.push_back(toFloat(a.elementAt(i)).value_or(0.0f));
    }
    return out;
}

std::size_t valueLength(const Variant& value) {
    const Variant& v = value.deref();
    if (v.isArray()) return v.array().elementCount();
    return v.isEmpty() ? 0 : 1;
}

Variant transformed(const Variant& value, WireTransform transform, double scale) {
    if (transform == WireTransform::None) return value;
    const std::vector<float> packed = floatsOf(value);
    const std::size_t n = packed.size();
    // Two packed values make one bin; a length of 0 or 1 gives an empty array.
    std::vector<float> out(n / 2);
    if (transform == WireTransform::Bins) {
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = static_cast<float>(static_cast<double>(k) * scale);
    } else if (!out.empty()) {
        // Amplitudes: the DC term over n, every other bin twice its modulus over n.
        out[0] = std::fabs(packed[0]) / static_cast<float>(n);
        // For n = 8 and a pair 3, 4 the amplitude is 2 * 5 / 8 = 1.25. Bin 0 uses packed[0] alone;
        // packed[1] is not read.
        for (std::size_t k = 1; k < out.size(); ++k)
            out[k] = 2.0f * std::hypot(packed[2 * k], packed[2 * k + 1]) / static_cast<float>(n);
    }
    return Variant(SafeArray::ofFloats(out));
}

} // namespace korvex::panel
