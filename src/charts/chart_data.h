#pragma once
// Chart data from a host: numeric arrays turned into floats, read strictly within the array.
//
// Element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT, VT_UINT, VT_R4, VT_R8 by
// their value (doubles beyond the float range become infinities of their sign), VT_BOOL as
// -1 and 0, and VT_BSTR and VT_VARIANT elements by the automation conversion. An array holding
// an element that is no number (text that does not parse, an object, a nested array) is refused
// as a whole; objects are never called. Also refused: no array, no dimension, more than two
// dimensions, a two-dimensional array whose lower bounds are not 0.

#include "core/automation/variant.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvex::charts {

struct ChartRows {
    std::vector<std::vector<float>> rows; // one per plot row
    std::int32_t pointCount = 0;          // values in each row
};

// One dimension: one row. Two dimensions: rows by the first declared dimension, points by the
// second (element (j, i) is row j, point i); an n x 1 array is n rows of one point each.
std::optional<ChartRows> readChartRows(const automation::Variant& value);

// A series of values (X values, a plot's points): a one-dimensional array, a row vector 1 x n
// or a column vector n x 1, in storage order. Of a matrix with more than one row and column,
// the first row (the count of the first stored bound).
std::optional<std::vector<float>> readChartValues(const automation::Variant& value);

// The points a caller hands a chart method: the values of an array as readChartValues, or one
// number (also by reference) as a single point. nullopt for anything else (a missing array).
std::optional<std::vector<float>> readChartPoints(const automation::Variant& value);

} // namespace korvex::charts
