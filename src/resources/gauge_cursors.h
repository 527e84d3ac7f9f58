#pragma once
// The cursors of the input gauges, registered with the window model's cursor pictures under
// their resource names: "handns" and "handew" over a vertical or horizontal Slider's thumb (a
// hand with arrows along the track), "handknob" over the Knob (a hand with a turning arrow).

#include "core/window/cursor.h"

namespace korvex::resources {

inline constexpr const char* kHandNorthSouthCursorName = "handns";
inline constexpr const char* kHandEastWestCursorName = "handew";
inline constexpr const char* kHandKnobCursorName = "handknob";

window::Cursor handNorthSouthCursor();
window::Cursor handEastWestCursor();
window::Cursor handKnobCursor();

} // namespace korvex::resources
