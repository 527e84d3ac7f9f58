#pragma once
// How numbers next to a scale become text: the value text "%.*f%s", the 31-character limit of
// label texts, and the custom label that replaces a tick's value text.

#include "core/gfx/color.h"
#include "core/gfx/font.h"
#include "core/gfx/geometry.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace korvex::gfx {
class Surface;
}

namespace korvex::objects {

constexpr int kMaxLabelPrecision = 7;
constexpr std::size_t kMaxLabelTextLength = 31; // code points
constexpr std::size_t kMaxLabelUnitLength = 16; // code points

// "%.*f%s" of value with precision digits (limited to 0..7) and the unit appended.
std::string formatValueText(double value, int precision, std::string_view unit);

// The first `maxCodePoints` code points of text (never cutting inside one).
std::string cutToCodePoints(std::string_view text, std::size_t maxCodePoints);

// The text drawn for a tick: the custom label when it is not empty, else the value text; both
// cut to 31 code points.
std::string tickLabelText(double value, int precision, std::string_view unit,
                          std::string_view customLabel);

// What the pointer value line needs of a gauge's pointer.
class PointerValueSource {
public:
    virtual ~PointerValueSource() = default;
    // The pointer is visible (Visible not 0) and its ShowValue is true.
    virtual bool contributesValue() const = 0;
    virtual float pointerValue() const = 0;
    virtual gfx::OleColor pointerColor() const = 0;
};

// The value texts "%.*f%s " of the contributing pointers in slot order (null: no pointer).
std::string pointerValueLine(std::span<const PointerValueSource* const> pointers, int precision,
                             std::string_view unit);

// Clears `area` with the back colour, then draws the pointer value line centred at its top,
// each pointer's text in that pointer's colour. Nothing but the clearing when no pointer
// contributes. `labelFont` is the major ticks' label font. Leaves the surface's selected
// font, text colour and background mode as they were.
void drawPointerValueLine(gfx::Surface& surface, const gfx::Rect& area, gfx::OleColor backColor,
                          const gfx::FontPtr& labelFont,
                          std::span<const PointerValueSource* const> pointers, int precision,
                          std::string_view unit);

} // namespace korvex::objects
