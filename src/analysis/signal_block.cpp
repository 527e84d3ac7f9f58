/*
 * Paints a control by stretching one bitmap over its whole bounds, going through a temporary
 * surface compatible with the target.
 */
#include "analysis/signal_block.h"

#include "core/gfx/surface.h"

namespace korvex::analysis {

// picture_ keeps a reference, not a copy, so the bitmap passed in must outlive the control.
SignalBlockControl::SignalBlockControl(const control::ControlClass& info,
                                       control::BlockLayout layout, const gfx::Bitmap& picture)
    : BlockControl(info, std::move(layout)), picture_(picture) {}

void SignalBlockControl::drawContent(gfx::Surface& memory, const gfx::Rect& /*content*/,
                                     const gfx::Rect& bounds) {
    if (picture_.width() <= 0 || picture_.height() <= 0) return;
    // A local copy is selected into the surface, so the shared picture itself is never attached to
    // one.
    gfx::Bitmap source = picture_;
    const std::unique_ptr<gfx::Surface> pictureSurface = memory.createCompatible();
    if (!pictureSurface) return;
    pictureSurface->selectBitmap(&source);
    memory.stretchBlt(0, 0, bounds.width(), bounds.height(), *pictureSurface, 0, 0, source.width(),
                      source.height(), gfx::SRCCOPY);
    pictureSurface->selectBitmap(nullptr);
}

} // namespace korvex::analysis
