#pragma once
// The numbers the general blocks pass on: a scalar, or a one-dimensional block of samples. A
// value a host writes is outside input: it is read through its own storage by element type,
// and anything that is not a number or a one-dimensional array of numbers is refused.

#include "core/automation/variant.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::blocks {

// The most samples one value holds (a host's array beyond this is refused).
inline constexpr std::size_t kMaxBlockSamples = std::size_t{1} << 24;

struct BlockValue {
    std::vector<double> samples;
    bool array = false; // false: a scalar (one sample)

    static BlockValue scalar(double x) { return {{x}, false}; }
    std::size_t size() const { return samples.size(); }
    // Sample i of the value, a scalar broadcast to every i.
    double at(std::size_t i) const { return array ? samples[i] : samples[0]; }
    // VT_R8 for a scalar, a one-dimensional VT_R8 array (lower bound 0) for an array.
    automation::Variant toVariant() const;
};

// A number (any numeric type, a boolean as -1/0, text that converts) or a one-dimensional
// array of numbers (integers, floats, doubles, booleans, or variants that convert). An empty
// array, a multi-dimensional array, an object, an error value or text that is no number gives
// nothing. Throws std::bad_alloc when the copy cannot be made.
std::optional<BlockValue> readBlockValue(const automation::Variant& value);

// A number that converts (as above), without arrays.
std::optional<double> readNumber(const automation::Variant& value);

// True when every sample is finite.
bool allFinite(const BlockValue& value);

// The stored text of a value: "2.5" for a scalar, "[1, 2, 3]" for an array, each number with
// the digits that read back exactly.
std::string valueText(const BlockValue& value);
// The value of such a text (blanks around the numbers allowed); nothing for any other text, an
// empty array or more than `maxCount` numbers.
std::optional<BlockValue> parseValueText(std::string_view text, std::size_t maxCount);

} // namespace korvex::blocks
