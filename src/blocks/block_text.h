#pragma once
// Small text rules the general blocks share: counting characters of UTF-8 text and reading a
// stored number.

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvex::blocks {

// Code points of UTF-8 text (bytes that do not continue a sequence).
std::size_t characterCount(std::string_view text);

// A stored number (the text valueText writes for a scalar) that is finite; nothing otherwise.
std::optional<double> parseFiniteNumber(std::string_view text);

} // namespace korvex::blocks
