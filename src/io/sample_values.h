#pragma once
// The numbers an I/O block hands on or sends: one value, or a one-dimensional block of them.
// Values a host writes are outside input: read through their own storage by element type, and
// refused when they are not numbers.

#include "core/automation/variant.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace korvex::io {

// The most values one message, poll or answer may hold.
inline constexpr std::size_t kMaxSamples = std::size_t{1} << 22;

struct Samples {
    std::vector<double> values;
    bool array = false; // false: a scalar (values holds one)

    static Samples scalar(double x) { return {{x}, false}; }
    // VT_R8, or a one-dimensional VT_R8 array from 0.
    automation::Variant toVariant() const;
};

// A number (any numeric type, a boolean as -1/0, text that converts) or a one-dimensional
// numeric array (booleans and variants that convert included) of 1 to `maxCount` elements.
// Anything else gives nothing. Throws std::bad_alloc when the copy cannot be made.
std::optional<Samples> readSamples(const automation::Variant& value,
                                   std::size_t maxCount = kMaxSamples);

// Appends `next` to `into` (a block of several messages): the result is an array.
void appendSamples(Samples& into, const Samples& next);

} // namespace korvex::io
