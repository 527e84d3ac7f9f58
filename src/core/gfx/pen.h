#pragma once
// Pens: the outline of shapes and the stroke of lines. Pens are values; a surface keeps a copy
// of the selected one.

#include "core/gfx/color.h"

namespace korvex::gfx {

enum PenStyle : int {
    PS_SOLID = 0,
    PS_DASH = 1,       // 18 on, 6 off
    PS_DOT = 2,        // 3 on, 3 off
    PS_DASHDOT = 3,    // 9 on, 6 off, 3 on, 6 off
    PS_DASHDOTDOT = 4, // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
    PS_NULL = 5,
    PS_INSIDEFRAME = 6, // solid; a shape's outline stays inside its bounding box
};

struct Pen {
    int style = PS_SOLID;
    int width = 1; // 0 means 1; a styled pen wider than 1 draws solid
    Color color = 0;

    bool isNull() const { return style == PS_NULL; }
    int effectiveWidth() const { return width < 1 ? 1 : width; }
    // The dash style actually drawn (wide styled pens are solid).
    int effectiveStyle() const {
        if (style == PS_INSIDEFRAME) return PS_SOLID;
        return effectiveWidth() > 1 && style != PS_NULL ? PS_SOLID : style;
    }
    friend bool operator==(const Pen&, const Pen&) = default;
};

inline Pen createPen(int style, int width, Color color) {
    return Pen{style, width, color};
}

} // namespace korvex::gfx
