#pragma once
// The module's cursor resources: small pictures with their hot spots, registered with the
// window model's cursor pictures under their resource names so the desktop can show them.

#include "core/window/cursor.h"

namespace korvex::resources {

// "presscursor": a hand with its finger pressing down; the hot spot is the fingertip. Shown
// over a part the user presses (the ToggleSwitch's lever).
inline constexpr const char* kPressCursorName = "presscursor";
window::Cursor pressCursor();

} // namespace korvex::resources
