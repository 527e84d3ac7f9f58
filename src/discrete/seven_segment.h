#pragma once
// Seven-segment digits: how a formatted reading is spread over a meter's digit cells (a
// leading "half" cell that shows only a 1, a minus bar and points), and how one character is
// drawn as segment polygons.

#include "core/gfx/geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvex::gfx {
class Surface;
}

namespace korvex::discrete {

enum SegmentFlags : unsigned {
    kSegmentPoint = 1, // a decimal point right of the digit
    kSegmentMinus = 2, // the minus bar (the first cell only)
};

struct DigitCell {
    char character = ' '; // '0'..'9', or anything else for a blank cell
    unsigned flags = 0;
    friend bool operator==(const DigitCell&, const DigitCell&) = default;
};

// The reading as "%.*f" with `precision` digits after the point.
std::string formatReading(float value, int precision);

// The resolution + 1 cells of a formatted reading. Cell 0 carries the minus and shows a
// leading 1 (a leading 0 leaves it blank); both are consumed with a point after them. Each
// later cell takes the next character and, but for the last cell, the point after it.
// Characters beyond the cells are not shown.
std::vector<DigitCell> scanDigitCells(std::string_view text, int resolution);

// The segments of one character in the segment rectangle with the selected brush (the pen
// plays no part), and the point square right of it.
void drawSevenSegment(gfx::Surface& surface, const gfx::Rect& segmentRect, DigitCell cell);

// The cells of `text` side by side in `area`: resolution + 1 cells of equal width, each drawn
// in its cell shrunk by 4 pixels left and right and 2 top and bottom.
void drawDigitCells(gfx::Surface& surface, const gfx::Rect& area, std::string_view text,
                    int resolution);

} // namespace korvex::discrete
