#pragma once
// Decade snapping of logarithmic scale ends: a value is moved to the power of ten at or below
// it (down) or at or above it (up). The powers are computed in double precision and stored as
// float; a value that already is a power of ten (as a float) stays where it is.

#include <optional>

namespace korvex::objects {

// Empty for a value that is not positive, not finite, or whose power of ten does not fit a
// positive finite float.
std::optional<float> snapDecadeDown(float v);
std::optional<float> snapDecadeUp(float v);

} // namespace korvex::objects
