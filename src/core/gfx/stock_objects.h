#pragma once
// Stock pens and brushes (GetStockObject).

#include "core/gfx/brush.h"
#include "core/gfx/pen.h"

namespace korvex::gfx {

enum StockObject : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
};

// The stock pen WHITE_PEN, BLACK_PEN or NULL_PEN; any other id gives BLACK_PEN.
constexpr Pen stockPen(int id) {
    switch (id) {
    case WHITE_PEN:
        return Pen{PS_SOLID, 1, 0x00ffffff};
    case NULL_PEN:
        return Pen{PS_NULL, 1, 0};
    default:
        return Pen{PS_SOLID, 1, 0};
    }
}

// The stock brush WHITE_BRUSH .. NULL_BRUSH; any other id gives WHITE_BRUSH.
constexpr Brush stockBrush(int id) {
    switch (id) {
    case LTGRAY_BRUSH:
        return Brush{false, 0x00c0c0c0};
    case GRAY_BRUSH:
        return Brush{false, 0x00808080};
    case DKGRAY_BRUSH:
        return Brush{false, 0x00404040};
    case BLACK_BRUSH:
        return Brush{false, 0};
    case NULL_BRUSH:
        return Brush{true, 0};
    default:
        return Brush{false, 0x00ffffff};
    }
}

} // namespace korvex::gfx
