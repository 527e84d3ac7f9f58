/*
 * Paints a control off screen and copies the finished picture to the target in one step, which
 * avoids flicker. The draw method fills the background, lets the caption take its height from the
 * top, hands the rest to drawContent and adds the focus rectangle last, so that it lies over the
 * content.
 */
#include "core/control/control_base.h"

#include "core/gfx/font.h"
#include "core/gfx/scratch_bitmap.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"

#include <memory>

namespace korvex::control {

using namespace gfx;

int ControlBase::drawCaption(Surface& memory, const Rect& r) {
    if (caption_.empty()) return 0;
    // The previous font is put back before returning, so drawContent starts with the surface's own
    // font.
    const FontPtr previous = memory.selectFont(Font::create(font_.description()));
    memory.setTextColor(translateColor(foreColor_));
    const int height = memory.drawText(caption_, r, DT_CENTER | DT_SINGLELINE);
    memory.selectFont(previous);
    return height;
}

int ControlBase::drawEtchedCaption(Surface& memory, const Rect& r) {
    if (caption_.empty()) return 0;
    const FontPtr previous = memory.selectFont(Font::create(font_.description()));
    memory.setTextColor(rgb(255, 255, 255));
    // White goes first so that the grey text covers it where they overlap.
    memory.drawText(caption_, r.offset(1, 1), DT_CENTER | DT_SINGLELINE);
    memory.setTextColor(sysColor(COLOR_GRAYTEXT));
    const int height = memory.drawText(caption_, r, DT_CENTER | DT_SINGLELINE);
    memory.selectFont(previous);
    return height;
}

void ControlBase::draw(Surface& target, const Rect& bounds) {
    const int w = bounds.width();
    const int h = bounds.height();
    if (w <= 0 || h <= 0) return;
    const Rect r{0, 0, w, h};

    // A target that offers no compatible surface (a metafile) draws through the display.
    std::unique_ptr<Surface> display;
    // Declared after `display`, so it is destroyed before the surface it may have been created
    // from.
    std::unique_ptr<Surface> memory = target.createCompatible();
    if (!memory) {
        display = Surface::createDisplay();
        if (display) memory = display->createCompatible();
    }
    if (!memory) return;
    // The back colour covers every pixel of the bitmap first (no clip yet), so a reused one
    // shows nothing of its last picture.
    ScratchBitmap bitmap(w, h);
    memory->selectBitmap(&bitmap.bitmap());

    memory->fillRect(r, createSolidBrush(translateColor(backColor_)));
    memory->setBkMode(TRANSPARENT);
    const int captionHeight = drawCaption(*memory, r);
    // With a 100 by 60 picture and a caption 16 high, the content is left 2, top 18, right 98,
    // bottom 58.
    const Rect content = Rect{r.left, r.top + captionHeight, r.right, r.bottom}.inflate(-2, -2);
    drawContent(*memory, content, bounds);
    // focusRect_ is in window coordinates while the bitmap starts at 0, 0, hence the shift back by
    // the origin of `bounds`.
    if (drawsFocusInPaint() && windowHasFocus() && !focusRect_.empty())
        memory->drawFocusRect(focusRect_.offset(-bounds.left, -bounds.top));

    target.bitBlt(bounds.left, bounds.top, w, h, *memory, 0, 0, SRCCOPY);
    // Locals die in reverse order, so `bitmap` goes before `memory` and must be deselected first.
    memory->selectBitmap(nullptr);
}

} // namespace korvex::control
