#pragma once
// What a widget shows of its desktop. The client pixels come straight from the control's window,
// which reports what of them changed (painted update regions, the areas controls drew on
// directly), so a frame repaints only those and copies nothing first. What the desktop draws
// itself (the window's frame and scroll bar, the screen's background) is kept composited; when
// any of it changes (the window's place or frame, its scroll bar, the screen's size or
// background, the system colours) the whole screen is composited again and compared with what
// was composited before, so that no more than what changed is repainted.

#include "core/gfx/bitmap.h"
#include "core/gfx/region.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <memory>

class QPainter;

namespace korvex::window {
class Desktop;
}

namespace korvex::qt {

// A region of pixels as Qt's bands of rectangles.
QRegion toQRegion(const gfx::Region& region);

class ScreenImage {
public:
    ScreenImage();
    ~ScreenImage();
    ScreenImage(const ScreenImage&) = delete;
    ScreenImage& operator=(const ScreenImage&) = delete;

    // Brings what is shown up to date with the desktop; returns the area that changed.
    QRegion update(window::Desktop& desktop);
    // Draws `region` of the screen; the desktop is the one last given to update.
    void paint(QPainter& painter, const QRegion& region, const window::Desktop& desktop) const;
    // The screen's area; empty before the first update.
    QRect rect() const { return image_.rect(); }

private:
    struct Layout; // what the desktop draws besides the client pixels
    // Takes a whole composited screen; returns the bands that differ from the one before (all
    // of it after a size change).
    QRegion takeComposite(const gfx::Bitmap& screen);

    QImage image_;                   // the screen as last composited whole
    std::unique_ptr<Layout> layout_; // null: composite the whole screen next
};

} // namespace korvex::qt
