/*
 * Works out what part of the screen to repaint after the desktop changed, and paints it. update()
 * takes a snapshot of the layout: if it equals the last one, the window's own changed pixels are
 * the answer, otherwise the desktop is composited whole and takeComposite() compares it with
 * image_. paint() draws client pixels straight from the window and the rest from image_, so image_
 * may hold old client pixels between composites. It relies on the layout and image that the last
 * update() left.
 */
#include "qt/screen_image.h"

#include "core/gfx/system_colors.h"
#include "core/window/desktop.h"
#include "core/window/window.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace korvex::qt {

// Relies on spans sorted by row. Rows 0 and 1 with the span 0..10 and row 2 with 0..5 give two
// rectangles: row 0 starts QRect(0, 0, 10, 1), row 1 stretches it to a height of 2, and row 2
// starts QRect(0, 2, 5, 1).
QRegion toQRegion(const gfx::Region& region) {
    // Rows with the same spans as the row above make one band of rectangles.
    const gfx::SpanList& spans = region.spans();
    std::vector<QRect> rects;
    std::size_t bandStart = 0; // the current band's first rectangle
    int bandBottom = 0;
    for (std::size_t i = 0; i < spans.size();) {
        std::size_t rowEnd = i;
        while (rowEnd < spans.size() && spans[rowEnd].y == spans[i].y)
            ++rowEnd;
        const int y = spans[i].y;
        const std::size_t count = rowEnd - i;
        // A row joins the band only if it lies directly below and has as many spans. For the first
        // row rects is empty, so the counts differ and a new band starts.
        bool extends = y == bandBottom && rects.size() - bandStart == count;
        for (std::size_t k = 0; extends && k < count; ++k) {
            const QRect& r = rects[bandStart + k];
            // QRect::right() is the last column inside and x1 the first one outside, hence the +
            // 1.
            extends = r.left() == spans[i + k].x0 && r.right() + 1 == spans[i + k].x1;
        }
        if (extends) {
            for (std::size_t k = 0; k < count; ++k)
                rects[bandStart + k].setBottom(y);
        } else {
            bandStart = rects.size();
            for (std::size_t k = i; k < rowEnd; ++k)
                rects.emplace_back(spans[k].x0, y, spans[k].x1 - spans[k].x0, 1);
        }
        bandBottom = y + 1;
        i = rowEnd;
    }
    QRegion result;
    result.setRects(rects.data(), static_cast<int>(rects.size()));
    return result;
}

// Everything the desktop draws besides the client pixels. While it stays the same, only the
// client pixels can change the screen.
struct ScreenImage::Layout {
    gfx::Size screen;
    gfx::Color background = 0;
    window::WindowHandle window = window::kNoWindow;
    bool visible = false;
    gfx::Rect windowRect, client, scrollBar;
    window::FrameStyles frame;
    int scrollMin = 0, scrollMax = 0, scrollPos = 0, trackPos = 0;
    unsigned scrollPage = 0;
    bool tracking = false;
    window::ScrollBar::Part pressed = window::ScrollBar::Part::None;
    std::array<gfx::Color, gfx::kSysColorCount> colors{};
    // Compares member by member, so a new field counts at once, but update() must fill it or its
    // change goes unnoticed.
    friend bool operator==(const Layout&, const Layout&) = default;
};

ScreenImage::ScreenImage() = default;
ScreenImage::~ScreenImage() = default;

QRegion ScreenImage::update(window::Desktop& desktop) {
    // A desktop of more than one window is composited whole every time.
    window::Window* window =
        desktop.zOrder().size() == 1 ? desktop.find(desktop.zOrder().front()) : nullptr;
    std::unique_ptr<Layout> now;
    if (window != nullptr) {
        now = std::make_unique<Layout>();
        Layout& l = *now;
        l.screen = desktop.size();
        l.background = desktop.background();
        l.window = window->handle();
        l.visible = window->isVisible();
        l.windowRect = window->windowRect();
        l.client = window->clientRectOnScreen();
        l.scrollBar = window->horizontalScrollBarRect();
        l.frame = window->appliedFrameStyles();
        const window::ScrollBar& bar = window->horizontalScrollBar();
        l.scrollMin = bar.min();
        l.scrollMax = bar.max();
        l.scrollPos = bar.pos();
        l.trackPos = bar.trackPos();
        l.scrollPage = bar.page();
        l.tracking = bar.tracking();
        l.pressed = bar.pressed();
        for (int i = 0; i < gfx::kSysColorCount; ++i)
            l.colors[static_cast<std::size_t>(i)] = gfx::sysColor(i);
    }
    const bool sameLayout = now && layout_ && *now == *layout_ && !image_.isNull();
    layout_ = std::move(now);
    if (!sameLayout) {
        // Taken and dropped, or the next update would report pixels that the composite already
        // covers.
        if (window != nullptr) window->takeChangedPixels(); // the composite has them all
        return takeComposite(desktop.composite());
    }
    // An equal layout implies a snapshot, so window is not null here. A hidden window has nothing
    // to repaint; showing it changes the layout and brings a full composite.
    if (!window->isVisible()) {
        window->takeChangedPixels();
        return {};
    }
    // Only the window's changed client pixels, within what the screen shows of them; paint()
    // takes them from the window itself.
    const gfx::Rect client = window->clientRectOnScreen();
    // Moved from client to screen coordinates: with the client at (4, 24), a change at (0, 2)
    // lands at (4, 26). The clip then drops what lies beyond the screen.
    gfx::Region changed = window->takeChangedPixels();
    changed.offsetInPlace(client.left, client.top);
    return toQRegion(changed.intersect(gfx::Rect{0, 0, image_.width(), image_.height()}));
}

void ScreenImage::paint(QPainter& painter, const QRegion& region,
                        const window::Desktop& desktop) const {
    const window::Window* window =
        desktop.zOrder().size() == 1 ? desktop.find(desktop.zOrder().front()) : nullptr;
    const bool live = window != nullptr && layout_ && layout_->window == window->handle() &&
                      layout_->visible && window->isVisible() &&
                      window->clientRectOnScreen() == layout_->client;
    if (!live) {
        // The desktop changed its layout since the last update (which will repaint all that
        // changed): what it shows now.
        const gfx::Bitmap screen = desktop.composite();
        // Wraps the bitmap's memory without copying it, so screen has to outlive this image.
        const QImage now(reinterpret_cast<const uchar*>(screen.data()), screen.width(),
                         screen.height(), screen.width() * 4, QImage::Format_RGB32);
        for (const QRect& r : region)
            painter.drawImage(r, now, r);
        return;
    }
    const gfx::Bitmap& pixels = window->clientPixels();
    const QImage clientPixels(reinterpret_cast<const uchar*>(pixels.data()), pixels.width(),
                              pixels.height(), pixels.width() * 4, QImage::Format_RGB32);
    const gfx::Rect c = layout_->client;
    const QRect client(c.left, c.top, c.width(), c.height());
    for (const QRect& r : region) {
        // The source is read in client coordinates: with the client at (4, 24), the screen point
        // (10, 30) comes from (6, 6) of the window's pixels.
        const QRect inside = r & client;
        if (!inside.isEmpty())
            painter.drawImage(inside, clientPixels, inside.translated(-client.topLeft()));
        if (inside == r) continue;
        // The frame and the scroll bar as last composited.
        for (const QRect& part : QRegion(r).subtracted(client))
            painter.drawImage(part, image_, part);
    }
}

// At an unchanged size, brings image_ up to date and returns one rectangle per band of changed
// rows. With changes in columns 20..29 of row 10 and 25..39 of row 11, left ends at 20 and right
// at 40, which gives QRect(20, 10, 20, 2).
QRegion ScreenImage::takeComposite(const gfx::Bitmap& screen) {
    const int width = screen.width();
    const int height = screen.height();
    if (image_.width() != width || image_.height() != height) {
        image_ = QImage(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            std::memcpy(image_.scanLine(y), screen.row(y), static_cast<std::size_t>(width) * 4);
        return QRegion(0, 0, width, height);
    }
    QRegion changed;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    int y = 0;
    while (y < height) {
        if (std::memcmp(image_.constScanLine(y), screen.row(y), rowBytes) == 0) {
            ++y;
            continue;
        }
        // A band of consecutive changed rows, and the columns that changed in it.
        const int top = y;
        int left = width;
        int right = 0;
        for (; y < height; ++y) {
            const auto* shown = reinterpret_cast<const gfx::Pixel*>(image_.constScanLine(y));
            const gfx::Pixel* next = screen.row(y);
            if (std::memcmp(shown, next, rowBytes) == 0) break;
            int l = 0;
            // Neither this scan nor the one from the right needs a bound: the row is known to
            // differ, so both stop at a differing pixel.
            while (shown[l] == next[l])
                ++l;
            int r = width;
            while (shown[r - 1] == next[r - 1])
                --r;
            left = std::min(left, l);
            right = std::max(right, r);
            // Copied after the columns are measured; copying first would make the two rows equal.
            std::memcpy(image_.scanLine(y), next, rowBytes);
        }
        changed += QRect(left, top, right - left, y - top);
    }
    return changed;
}

} // namespace korvex::qt
