#pragma once
// Reading the arrays a host writes to a signal block. A host's array is outside input: it is
// read only through its own storage, whatever its element type and dimensions.

#include "core/automation/safearray.h"

#include <vector>

namespace korvex::analysis {

// Floats and doubles (VT_R4, VT_R8).
bool holdsReals(automation::VarType elementType);

// The number of elements along the array's first stored dimension (the right-most declared
// one; for a one-dimensional array, all of them).
std::size_t firstLineLength(const automation::SafeArray& array);

// The elements along the first stored dimension with every other index at its lower bound (for
// a one-dimensional array: every element), as floats: integers by their signed or unsigned
// value, doubles rounded to float, booleans as -1 and 0, strings and variants by the automation
// conversion. An element that does not convert to a number (text that is no number, an
// object, an error value, a nested array) reads as 0; objects are never called. Throws
// std::bad_alloc when the copy cannot be made.
std::vector<float> readFirstLine(const automation::SafeArray& array);

} // namespace korvex::analysis
