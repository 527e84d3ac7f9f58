#include "objects/decade.h"

#include <cmath>

namespace korvex::objects {

namespace {

std::optional<float> asPositiveFloat(double power) {
    const auto f = static_cast<float>(power);
    if (!(f > 0.0f) || !std::isfinite(f)) return std::nullopt;
    return f;
}

// The comparison is made in float: 0.001f is not exactly 1e-3 as a double, yet it is the
// float power of ten, and its logarithm may land on either side of the integer.
bool isFloatPower(double power, float v) {
    return static_cast<float>(power) == v;
}

} // namespace

std::optional<float> snapDecadeDown(float v) {
    if (!(v > 0.0f) || !std::isfinite(v)) return std::nullopt;
    const double e = std::floor(std::log10(static_cast<double>(v)));
    const double next = std::pow(10.0, e + 1.0);
    return asPositiveFloat(isFloatPower(next, v) ? next : std::pow(10.0, e));
}

std::optional<float> snapDecadeUp(float v) {
    if (!(v > 0.0f) || !std::isfinite(v)) return std::nullopt;
    const double e = std::ceil(std::log10(static_cast<double>(v)));
    const double previous = std::pow(10.0, e - 1.0);
    return asPositiveFloat(isFloatPower(previous, v) ? previous : std::pow(10.0, e));
}

} // namespace korvex::objects
