#pragma once
// Chart data from a host: arrays of VT_R4, VT_I2, VT_I4 or VT_R8 elements turned into floats,
// read strictly within the array. Anything else (no array, another element type, more than
// two dimensions, a two-dimensional array whose lower bounds are not 0) is refused: nullopt.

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
// second (element (j, i) is row j, point i).
std::optional<ChartRows> readChartRows(const automation::Variant& value);

// X values: as many as the count of the first stored bound (a one-dimensional array's count),
// in storage order.
std::optional<std::vector<float>> readChartValues(const automation::Variant& value);

// The points a caller hands a chart method: the values of an array as readChartValues, or one
// number (also by reference) as a single point. nullopt for anything else (a missing array).
std::optional<std::vector<float>> readChartPoints(const automation::Variant& value);

} // namespace korvex::charts
