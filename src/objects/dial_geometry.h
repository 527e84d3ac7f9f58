#pragma once
// Whole-degree geometry of the circular scales and their needles: 0 degrees points right,
// angles grow anticlockwise, y grows downward on the device.

#include "core/gfx/geometry.h"

#include <cmath>
#include <numbers>

namespace korvex::objects {

// Sine and cosine of a whole number of degrees: of (deg remainder 360) in radians, in double.
inline double sinDegrees(int degrees) {
    return std::sin((degrees % 360) * std::numbers::pi / 180.0);
}
inline double cosDegrees(int degrees) {
    return std::cos((degrees % 360) * std::numbers::pi / 180.0);
}

// The point at `radius` from `centre` in the direction `degrees`, each offset truncated.
inline gfx::Point pointOnDial(gfx::Point centre, double radius, int degrees) {
    return {centre.x + static_cast<int>(radius * cosDegrees(degrees)),
            centre.y - static_cast<int>(radius * sinDegrees(degrees))};
}

// An angle brought into 0..359.
constexpr int normalisedDegrees(int degrees) {
    const int a = degrees % 360;
    return a < 0 ? a + 360 : a;
}

} // namespace korvex::objects
