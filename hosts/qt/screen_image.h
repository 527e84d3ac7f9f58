#pragma once
// What a widget shows of its desktop: a copy of the last composited screen, and the parts
// of a new screen that differ from it. Controls both paint through invalidation and draw on
// their windows directly (as on a real screen), so the changed area is found by comparing
// rows, which costs one pass over the pixels and repaints no more than what changed.

#include "core/gfx/bitmap.h"

#include <QImage>
#include <QRegion>

namespace korvex::qt {

class ScreenImage {
public:
    // Takes `screen` as what is shown; returns the area that changed (all of it after a size
    // change), as bands of whole changed rows narrowed to the changed columns.
    QRegion update(const gfx::Bitmap& screen);
    // The pixels shown, 0xAARRGGBB like the bitmap (Format_RGB32).
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

} // namespace korvex::qt
