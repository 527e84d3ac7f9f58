#pragma once
// The reading of an array written to a meter's input: the mean of the elements along the
// dimension the array stores first (for a matrix, the first row), summed in single precision.

#include "core/automation/safearray.h"

#include <optional>

namespace korvex::discrete {

// Nothing for an array without elements or with an element that is not a number. Only
// elements inside the array are read, whatever its element type and dimensions.
std::optional<float> meanOfFirstDimension(const automation::SafeArray& array);

} // namespace korvex::discrete
