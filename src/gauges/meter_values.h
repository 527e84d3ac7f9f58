#pragma once
// How the Value a meter receives becomes pointer values: a scalar is one value for pointer 0;
// a one-dimensional array gives the mean of its elements to pointer 0; a two-dimensional
// array holds up to four series of samples (the series count is the bound descriptor stored
// second, the samples the one stored first) and gives the mean of each series to its pointer.
// Means are summed in single precision; a mean that is infinite (pegs at the scale end) or NaN
// (refused by the meter) is passed on as it is. Only elements inside the array are read,
// whatever its element type, bounds and dimensions.

#include "core/automation/variant.h"

#include <array>
#include <optional>

namespace korvex::gauges {

inline constexpr int kMeterPointers = 4;

struct MeterReading {
    enum class Shape { Scalar, Series, Matrix };
    Shape shape = Shape::Scalar;
    int count = 0; // pointers in use: 1, or the series (at most 4)
    std::array<std::optional<float>, kMeterPointers> values{}; // empty: keep the pointer's value
};

// Nothing for an array that holds no number to show (no elements, more than two dimensions,
// or an element that is not a number); the pointers then keep what they show. A scalar that
// does not convert to a float is a reading of one pointer without a value.
std::optional<MeterReading> readMeterValue(const automation::Variant& value);

} // namespace korvex::gauges
