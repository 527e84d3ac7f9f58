/*
 * Keeps a scroll bar's range, page and position consistent and converts between positions and
 * pixels. layout turns the state into rectangles, which hitTest and the drag methods reuse, so
 * clicks match the computed geometry. A drag runs from beginTrack through trackTo to endTrack and
 * changes only the tracking position; pos_ moves through setInfo and setPos.
 */
#include "core/window/scroll_bar.h"

#include <algorithm>
#include <cstdint>

namespace korvex::window {

namespace {

int mulDiv(long long a, long long b, long long c) {
    if (c == 0) return 0;
    // Adding half the divisor rounds halves away from zero: 7 / 2 gives 4 and -7 / 2 gives -4.
    long long r = (a * b + (a * b >= 0 ? c / 2 : -c / 2)) / c; // rounded, as MulDiv rounds
    return static_cast<int>(r);
}

} // namespace

// With range 0 to 99 and page 10 the result is 90, where the last page just fits. It never drops
// below min_.
int ScrollBar::maxPos() const {
    long long span = static_cast<long long>(page_ > 0 ? page_ - 1 : 0);
    return static_cast<int>(std::max<long long>(min_, static_cast<long long>(max_) - span));
}

int ScrollBar::setInfo(const ScrollInfo& info) {
    if (info.mask & SIF_RANGE) {
        min_ = info.min;
        max_ = std::max(info.min, info.max);
    }
    if (info.mask & SIF_PAGE) page_ = info.page;
    // Range, page and position are settled in this order because each limit depends on the one
    // before. A new range or page can thus move the position even without SIF_POS.
    const long long rangeCount = static_cast<long long>(max_) - min_ + 1;
    if (static_cast<long long>(page_) > rangeCount) page_ = static_cast<unsigned>(rangeCount);
    if (info.mask & SIF_POS) pos_ = info.pos;
    pos_ = std::clamp(pos_, min_, maxPos());
    return pos_;
}

void ScrollBar::getInfo(ScrollInfo& info) const {
    if (info.mask & SIF_RANGE) {
        info.min = min_;
        info.max = max_;
    }
    if (info.mask & SIF_PAGE) info.page = page_;
    if (info.mask & SIF_POS) info.pos = pos_;
    if (info.mask & SIF_TRACKPOS) info.trackPos = trackPos();
}

int ScrollBar::setPos(int pos) {
    int previous = pos_;
    pos_ = std::clamp(pos, min_, maxPos());
    return previous;
}

ScrollBar::Layout ScrollBar::layout(const gfx::Rect& bar) const {
    Layout l;
    // A narrow bar shares its width between the arrows: 20 pixels give two of 10 and no track.
    const int arrow = std::min(kScrollArrowWidth, bar.width() / 2);
    l.leftArrow = {bar.left, bar.top, bar.left + arrow, bar.bottom};
    l.rightArrow = {bar.right - arrow, bar.top, bar.right, bar.bottom};
    l.track = {bar.left + arrow, bar.top, bar.right - arrow, bar.bottom};
    const int pixels = l.track.width();
    if (!scrollable() || pixels <= 0) return l;
    const long long rangeCount = static_cast<long long>(max_) - min_ + 1;
    // For a 200-pixel track, range 0 to 99 and page 10, the thumb is 20 pixels and the travel 180.
    // Position 45 of 90 then puts it 90 pixels along.
    int thumb = page_ > 0 ? mulDiv(pixels, page_, rangeCount) : kScrollArrowWidth;
    thumb = std::max(thumb, kMinThumbLength);
    const int travel = pixels - thumb;
    if (travel < 0) return l; // no room for a thumb
    const int shown = trackPos();
    const int offset = mulDiv(travel, static_cast<long long>(shown) - min_,
                              static_cast<long long>(maxPos()) - min_);
    l.thumb = {l.track.left + offset, bar.top, l.track.left + offset + thumb, bar.bottom};
    return l;
}

ScrollBar::Part ScrollBar::hitTest(const gfx::Rect& bar, gfx::Point p) const {
    if (!bar.contains(p)) return Part::None;
    const Layout l = layout(bar);
    if (l.leftArrow.contains(p)) return Part::LeftArrow;
    if (l.rightArrow.contains(p)) return Part::RightArrow;
    if (l.thumb.empty()) return Part::None;
    if (l.thumb.contains(p)) return Part::Thumb;
    return p.x < l.thumb.left ? Part::PageLeft : Part::PageRight;
}

void ScrollBar::beginTrack(const gfx::Rect& bar, gfx::Point pressed) {
    const Layout l = layout(bar);
    // Remembering the grab point keeps the thumb from jumping to the cursor on the first move.
    grabOffset_ = pressed.x - l.thumb.left;
    trackPos_ = pos_;
    tracking_ = true;
}

int ScrollBar::trackTo(const gfx::Rect& bar, gfx::Point p) {
    if (!tracking_) return pos_;
    const Layout l = layout(bar);
    const int travel = l.track.width() - l.thumb.width();
    if (travel <= 0) return trackPos_;
    // This inverts layout's mapping: offset 90 of 180 gives position 45 again. The clamp holds the
    // thumb at the track's ends when the cursor goes past them.
    const int offset = std::clamp(p.x - grabOffset_ - l.track.left, 0, travel);
    trackPos_ = min_ + mulDiv(offset, static_cast<long long>(maxPos()) - min_, travel);
    return trackPos_;
}

} // namespace korvex::window
