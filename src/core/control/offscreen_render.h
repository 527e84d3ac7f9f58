#pragma once
// Paints a control through its paint frame into a new bitmap of the given size, as a host
// asks a control to draw into its own surface.

#include "core/gfx/bitmap.h"
#include "core/gfx/geometry.h"

namespace korvex::control {

class ControlBase;

gfx::Bitmap renderControl(ControlBase& control, gfx::Size size);

} // namespace korvex::control
