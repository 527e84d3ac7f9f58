/*
 * Keeps the drawing state of a surface over a bitmap it does not own, and holds the span painter
 * that puts shapes into the pixels. Selected objects, modes and the clip live in one State value,
 * which save() copies and restore() puts back; the bitmap and viewport stay outside it. After a
 * clip is set or dropped, clipChanged() refreshes a cached box and a rectangle flag.
 * paintClippedSpans() reads these to choose between a plain box test and a walk through the clip's
 * own spans.
 */
#include "core/gfx/surface.h"
#include "core/gfx/surface_runs.h"

#include <algorithm>
#include <utility>

namespace korvex::gfx {

Surface::Surface(SurfaceKind kind, Bitmap* bitmap, const Rect& viewport)
    : kind_(kind), bitmap_(bitmap), viewport_(viewport), hasViewport_(!viewport.empty()) {
    state_.font = Font::defaultFont();
}

Surface::Surface(Bitmap& bitmap) : Surface(SurfaceKind::Memory, &bitmap, Rect{}) {}

Surface::Surface(Bitmap& bitmap, const Rect& viewport)
    : Surface(SurfaceKind::Window, &bitmap, viewport) {
    hasViewport_ = true; // an empty viewport shows nothing
}

Surface::~Surface() = default;

// Plain new is used because the constructor is private and std::make_unique could not reach it.
// With no bitmap, localBounds() is empty and the painters return early.
std::unique_ptr<Surface> Surface::createDisplay() {
    return std::unique_ptr<Surface>(new Surface(SurfaceKind::Display, nullptr, Rect{}));
}

std::unique_ptr<Surface> Surface::createRecording(Bitmap& canvas) {
    return std::unique_ptr<Surface>(new Surface(SurfaceKind::Recording, &canvas, Rect{}));
}

std::unique_ptr<Surface> Surface::createCompatible() const {
    if (isMetafile()) return nullptr;
    return std::unique_ptr<Surface>(new Surface(SurfaceKind::Memory, nullptr, Rect{}));
}

// Only the current state loses its clip: states already saved keep theirs, and a later restore()
// brings back such a clip but not the earlier bitmap.
Bitmap* Surface::selectBitmap(Bitmap* bitmap) {
    Bitmap* previous = bitmap_;
    bitmap_ = bitmap;
    state_.clip.reset();
    clipChanged();
    return previous;
}

// The part of the surface that has pixels, in surface coordinates. A viewport from x = -10 to 50
// on a bitmap 100 wide is visible from 0 to 50, which becomes 10 to 50 here.
Rect Surface::localBounds() const {
    if (!bitmap_) return {};
    if (!hasViewport_) return bitmap_->bounds();
    const Rect visible = viewport_.intersect(bitmap_->bounds());
    if (visible.empty()) return {};
    // Coordinates stay relative to the viewport's corner even when it hangs off the bitmap.
    return visible.offset(-viewport_.left, -viewport_.top);
}

Size Surface::size() const {
    if (!bitmap_) return {};
    // The full viewport, including any part hanging off the bitmap, so this can be larger than
    // localBounds().
    if (hasViewport_) return {viewport_.width(), viewport_.height()};
    return bitmap_->size();
}

// --- selected objects ---

Pen Surface::selectPen(const Pen& pen) {
    return std::exchange(state_.pen, pen);
}
Brush Surface::selectBrush(const Brush& brush) {
    return std::exchange(state_.brush, brush);
}
FontPtr Surface::selectFont(FontPtr font) {
    if (!font) font = Font::defaultFont();
    return std::exchange(state_.font, std::move(font));
}

int Surface::setROP2(int rop) {
    switch (rop) {
    case R2_BLACK:
    case R2_NOT:
    case R2_XORPEN:
    case R2_COPYPEN:
    case R2_WHITE:
        return std::exchange(state_.rop2, rop);
    default:
        // No accepted operation has the value 0, so callers can tell a refusal from a previous
        // value.
        return 0;
    }
}

int Surface::setPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return std::exchange(state_.polyFillMode, mode);
}

Color Surface::setTextColor(Color color) {
    return std::exchange(state_.textColor, color & 0xffffffu);
}
Color Surface::setBkColor(Color color) {
    return std::exchange(state_.bkColor, color & 0xffffffu);
}
int Surface::setBkMode(int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(state_.bkMode, mode);
}
unsigned Surface::setTextAlign(unsigned align) {
    return std::exchange(state_.textAlign, align);
}

// --- state stack ---

int Surface::save() {
    // The copy includes the clip together with its cached box and flag, so restore() needs no call
    // to clipChanged().
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

// With three saved levels, -1 gives index 2, while 1 and -3 both give index 0. The level restored
// and those above it are dropped; a failed call changes nothing.
bool Surface::restore(int level) {
    const int depth = static_cast<int>(saved_.size());
    int index;
    if (level > 0)
        index = level - 1;
    else if (level < 0)
        index = depth + level;
    else
        return false;
    if (index < 0 || index >= depth) return false;
    state_ = std::move(saved_[static_cast<std::size_t>(index)]);
    saved_.resize(static_cast<std::size_t>(index));
    return true;
}

// --- clipping ---

RegionKind Surface::selectClipRegion(const Region* region) {
    // No clip differs from an empty region: the first leaves the whole surface open, the second
    // blocks all drawing.
    if (!region) {
        state_.clip.reset();
        clipChanged();
        return SIMPLEREGION;
    }
    state_.clip = *region;
    return clipChanged();
}

RegionKind Surface::excludeClipRect(const Rect& rect) {
    const Rect bounds = localBounds();
    const Rect cut = rect.intersect(bounds);
    if (!state_.clipIsRect) {
        state_.clip = effectiveClip().subtract(Region::rect(cut));
        return clipChanged();
    }
    // A rectangle less a rectangle, row by row.
    const Rect box = state_.clipRect.intersect(bounds);
    SpanList spans;
    spans.reserve(static_cast<std::size_t>(std::max(box.height(), 0)) * 2);
    for (int y = box.top; y < box.bottom; ++y) {
        // An empty cut must leave the row whole; splitting around it could give two touching
        // spans, which a SpanList may not hold.
        if (cut.empty() || y < cut.top || y >= cut.bottom) {
            spans.push_back({y, box.left, box.right});
            continue;
        }
        // Box 0 to 10 less cut 3 to 6 leaves 0 to 3 and 6 to 10. The min and max handle a cut
        // beside the box: with 12 to 15, the left piece is the whole row and the right one
        // vanishes.
        if (box.left < std::min(box.right, cut.left))
            spans.push_back({y, box.left, std::min(box.right, cut.left)});
        if (std::max(box.left, cut.right) < box.right)
            spans.push_back({y, std::max(box.left, cut.right), box.right});
    }
    state_.clip = Region::fromNormalisedSpans(std::move(spans));
    return clipChanged();
}

RegionKind Surface::intersectClipRect(const Rect& rect) {
    state_.clip = effectiveClip().intersect(rect);
    return clipChanged();
}

RegionKind Surface::clipChanged() {
    if (!state_.clip) {
        state_.clipIsRect = true;
        // A box far larger than the surface, so intersecting it with the bounds changes nothing
        // and painters need no separate case for a missing clip.
        state_.clipRect = kNoClip;
        return SIMPLEREGION;
    }
    const RegionKind kind = state_.clip->kind();
    state_.clipIsRect = kind != COMPLEXREGION;
    state_.clipRect = state_.clip->boundingBox();
    return kind;
}

Region Surface::effectiveClip() const {
    const Rect bounds = localBounds();
    if (!state_.clip) return Region::rect(bounds);
    return state_.clip->intersect(bounds);
}

Rect Surface::clipBox() const {
    if (!state_.clip) return localBounds();
    return state_.clipRect.intersect(localBounds()); // the clip's box, kept by clipChanged()
}

// --- the painter ---

void Surface::paintClippedSpans(const SpanList& spans, Color color, int rop) {
    if (!bitmap_) return;
    const Pixel colour = toPixel(color);
    const Rect bounds = localBounds();
    if (state_.clipIsRect) {
        const Rect box = state_.clipRect.intersect(bounds);
        for (const Span& s : spans) {
            if (s.y < box.top || s.y >= box.bottom) continue;
            const int l = std::max(s.x0, box.left), r = std::min(s.x1, box.right);
            if (l < r) fillRun(pixelAt(l, s.y), r - l, colour, rop);
        }
        return;
    }
    // Both lists are sorted by row: walk the clip alongside the spans.
    const SpanList& clip = state_.clip->spans();
    // First clip span not above the current row. It never moves back, so the spans must come
    // sorted by row; it stays put between spans of the same row, and the inner loop advances its
    // own index.
    std::size_t row = 0;
    for (const Span& s : spans) {
        if (s.y < bounds.top || s.y >= bounds.bottom) continue;
        while (row < clip.size() && clip[row].y < s.y)
            ++row;
        // The clip is stored as given and may reach past the surface, so the bounds are applied
        // here as well.
        const int x0 = std::max(s.x0, bounds.left), x1 = std::min(s.x1, bounds.right);
        for (std::size_t c = row; c < clip.size() && clip[c].y == s.y; ++c) {
            const int l = std::max(x0, clip[c].x0), r = std::min(x1, clip[c].x1);
            if (l < r) fillRun(pixelAt(l, s.y), r - l, colour, rop);
        }
    }
}

void Surface::paintArea(const Region& area, Color color, int rop) {
    paintClippedSpans(area.spans(), color, rop);
}

// --- pixels ---

Color Surface::setPixel(int x, int y, Color color) {
    if (!bitmap_) return 0;
    // The colour is stored directly, without the raster operation. A return of 0 can mean either
    // clipped or painted black.
    bool painted = false;
    const Region* clip = state_.clip ? &*state_.clip : nullptr;
    forEachClippedRun(y, x, x + 1, clip, [&](int l, int) {
        *pixelAt(l, y) = toPixel(color);
        painted = true;
    });
    return painted ? (color & 0xffffffu) : 0;
}

// Reading ignores the clip; only the surface bounds matter.
Color Surface::getPixel(int x, int y) const {
    if (!bitmap_ || !localBounds().contains({x, y})) return 0xffffffffu;
    return fromPixel(*pixelAt(x, y));
}

} // namespace korvex::gfx
