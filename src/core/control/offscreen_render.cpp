/*
 * Draws a control into a new bitmap, passing the bitmap's own bounds as the area to paint.
 */
#include "core/control/offscreen_render.h"

#include "core/control/control_base.h"
#include "core/gfx/surface.h"

namespace korvex::control {

gfx::Bitmap renderControl(ControlBase& control, gfx::Size size) {
    gfx::Bitmap bitmap(size.cx, size.cy);
    gfx::Surface target(bitmap);
    control.draw(target, bitmap.bounds());
    return bitmap;
}

} // namespace korvex::control
