#pragma once
// Brushes: the interior of shapes and regions. A brush is solid or null (hollow).

#include "core/gfx/color.h"

namespace korvex::gfx {

struct Brush {
    bool hollow = false;
    Color color = 0x00ffffff;

    bool isNull() const { return hollow; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

inline Brush createSolidBrush(Color color) {
    return Brush{false, color};
}

} // namespace korvex::gfx
