#pragma once
// Pen styles of the tick objects' PenStyle: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot. Other values are ignored by the setters.

#include <cstdint>

namespace korvex::objects {

inline constexpr std::int16_t kLastTickPenStyle = 4;

constexpr bool isTickPenStyle(std::int16_t style) {
    return style >= 0 && style <= kLastTickPenStyle;
}

} // namespace korvex::objects
