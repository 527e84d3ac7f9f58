#pragma once
// A window's standard scroll bar: its scroll info (range, page, position, tracking position)
// kept as the platform keeps it, and its layout of arrows, track and thumb. The bar never
// moves itself: clicks become WM_HSCROLL messages and the window sets the position.

#include "core/gfx/geometry.h"

namespace korvex::gfx {
class Surface;
}

namespace korvex::window {

enum ScrollInfoMask : unsigned {
    SIF_RANGE = 0x0001,
    SIF_PAGE = 0x0002,
    SIF_POS = 0x0004,
    SIF_DISABLENOSCROLL = 0x0008,
    SIF_TRACKPOS = 0x0010,
    SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};

struct ScrollInfo {
    unsigned mask = SIF_ALL;
    int min = 0;
    int max = 0;
    unsigned page = 0;
    int pos = 0;
    int trackPos = 0; // read only: the thumb's position while it is dragged
};

// Classic metrics at 96 dpi: the bar's height, the arrow buttons' width, the smallest thumb.
inline constexpr int kScrollBarHeight = 16;
inline constexpr int kScrollArrowWidth = 16;
inline constexpr int kMinThumbLength = 8;

class ScrollBar {
public:
    enum class Part { None, LeftArrow, RightArrow, PageLeft, PageRight, Thumb };

    struct Layout {
        gfx::Rect leftArrow, rightArrow, track; // the track lies between the arrows
        gfx::Rect thumb;                        // empty when there is no thumb
    };

    // SetScrollInfo: takes the members named by the mask; the page is kept within
    // [0, max - min + 1] and the position within [min, maxPos()]. Returns the new position.
    int setInfo(const ScrollInfo& info);
    // GetScrollInfo: fills the members named by info.mask.
    void getInfo(ScrollInfo& info) const;
    // SetScrollPos: clamps as setInfo does; returns the previous position.
    int setPos(int pos);

    int min() const { return min_; }
    int max() const { return max_; }
    unsigned page() const { return page_; }
    int pos() const { return pos_; }
    int trackPos() const { return tracking_ ? trackPos_ : pos_; }
    // The largest position the thumb can take: max - (page - 1) (page 0 counts as 1).
    int maxPos() const;
    // There is somewhere to scroll to: maxPos() > min().
    bool scrollable() const { return maxPos() > min_; }

    Layout layout(const gfx::Rect& bar) const;
    Part hitTest(const gfx::Rect& bar, gfx::Point p) const;

    // Thumb dragging: begin at the point pressed, move to later points (returns the tracking
    // position they give), end when released.
    void beginTrack(const gfx::Rect& bar, gfx::Point pressed);
    int trackTo(const gfx::Rect& bar, gfx::Point p);
    void endTrack() { tracking_ = false; }
    bool tracking() const { return tracking_; }

    // The part held down (drawn pressed); None when nothing is.
    Part pressed() const { return pressed_; }
    void setPressed(Part part) { pressed_ = part; }

private:
    int min_ = 0;
    int max_ = 0;
    unsigned page_ = 0;
    int pos_ = 0;
    bool tracking_ = false;
    int trackPos_ = 0;
    int grabOffset_ = 0; // where in the thumb it was grabbed
    Part pressed_ = Part::None;
};

// Draws the bar in `bar` of `surface` in the classic look: raised arrow buttons with black
// arrows, a dithered track, a raised thumb; grey arrows and no thumb when it cannot scroll.
void drawScrollBar(gfx::Surface& surface, const gfx::Rect& bar, const ScrollBar& scrollBar);

} // namespace korvex::window
