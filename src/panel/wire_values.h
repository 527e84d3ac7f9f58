#pragma once
// The values wires carry: numbers out of host arrays, the spectrum transforms, and the sample
// rate a value stands for.

#include "core/automation/variant.h"
#include "panel/panel_document.h"

#include <cstddef>
#include <vector>

namespace korvex::panel {

// The numbers of a scalar or an array of any numeric element type (as floats).
std::vector<float> floatsOf(const automation::Variant& value);
// Elements of an array; 1 for a scalar, 0 for an empty variant.
std::size_t valueLength(const automation::Variant& value);

// A packed real spectrum of n values as its n/2 amplitudes (Magnitude) or bin positions
// k * scale (Bins); None passes the value on.
automation::Variant transformed(const automation::Variant& value, WireTransform transform,
                                double scale);

// The sample rate a block's output stands for: a block that keeps its own rate gives it;
// otherwise the rate of the input that reached it, in proportion to the lengths (a block of n
// samples at r per second becoming one mean stands for r / n values per second). 0: not known.
struct CarriedRate {
    double rate = 0.0;
    std::size_t length = 0; // the length of the value the rate belongs to

    double forLength(std::size_t n) const {
        if (rate <= 0.0 || length == 0 || n == 0) return rate;
        return rate * static_cast<double>(n) / static_cast<double>(length);
    }
};

} // namespace korvex::panel
