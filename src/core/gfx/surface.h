#pragma once
// A drawing surface (device context) over a 32-bit bitmap: selected pen, brush and font, text
// colours and modes, raster operation, polygon fill mode, current position and a clip region.
// Every operation turns its shape into spans, clips them, and paints them; a line segment is
// painted straight into the bitmap, pixel run by pixel run.
//
// Coordinates are integer pixels, y downward, right and bottom edges exclusive. A surface may
// view a part of its bitmap (a window's client area): coordinates are then relative to the
// viewport's top-left and nothing outside the viewport is touched.

#include "core/gfx/bitmap.h"
#include "core/gfx/brush.h"
#include "core/gfx/edge_flags.h"
#include "core/gfx/font.h"
#include "core/gfx/pen.h"
#include "core/gfx/region.h"
#include "core/gfx/stock_objects.h"
#include "core/gfx/text_flags.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace korvex::gfx {

struct GlyphRun;

enum RasterOp2 : int { R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13, R2_WHITE = 16 };

enum BlitOp : unsigned { SRCCOPY = 0x00CC0020u, SRCINVERT = 0x00660046u, DSTINVERT = 0x00550009u };

// A line as MoveTo(from), LineTo(to) draws it (`to` itself not drawn).
struct LineSegment {
    Point from;
    Point to;
};

enum class SurfaceKind {
    Memory,    // draws into the selected bitmap
    Display,   // the display stand-in: a source of compatible surfaces, has no pixels itself
    Window,    // a view of a window's pixels (client area of a composited bitmap)
    Recording, // a metafile-like target: draws into its canvas, offers no compatible surface
};

class Surface {
public:
    // A memory surface with `bitmap` selected.
    explicit Surface(Bitmap& bitmap);
    // A window surface over `viewport` of `bitmap` (clipped to the bitmap's bounds).
    Surface(Bitmap& bitmap, const Rect& viewport);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // CreateDC("DISPLAY") stand-in.
    static std::unique_ptr<Surface> createDisplay();
    // A metafile-like recording target whose pictures land in `canvas`.
    static std::unique_ptr<Surface> createRecording(Bitmap& canvas);
    // CreateCompatibleDC: a memory surface without a bitmap (select one before drawing);
    // nullptr when this surface is a recording target.
    std::unique_ptr<Surface> createCompatible() const;

    SurfaceKind kind() const { return kind_; }
    bool isMetafile() const { return kind_ == SurfaceKind::Recording; }

    // Selects a bitmap into a memory surface; returns the previous one. Resets the clip.
    Bitmap* selectBitmap(Bitmap* bitmap);
    Bitmap* bitmap() const { return bitmap_; }
    // Width and height of the drawable area (the viewport, or the bitmap).
    Size size() const;

    // --- selected objects (select returns the previous one) ---
    Pen selectPen(const Pen& pen);
    Brush selectBrush(const Brush& brush);
    FontPtr selectFont(FontPtr font); // null selects the default font
    Pen selectStockPen(int stockId) { return selectPen(stockPen(stockId)); }
    Brush selectStockBrush(int stockId) { return selectBrush(stockBrush(stockId)); }
    const Pen& pen() const { return state_.pen; }
    const Brush& brush() const { return state_.brush; }
    const FontPtr& font() const { return state_.font; }

    int setROP2(int rop); // returns previous; unknown values are ignored (returns 0)
    int rop2() const { return state_.rop2; }
    int setPolyFillMode(int mode); // returns previous; unknown values are ignored (returns 0)
    int polyFillMode() const { return state_.polyFillMode; }

    Color setTextColor(Color color);
    Color textColor() const { return state_.textColor; }
    Color setBkColor(Color color);
    Color bkColor() const { return state_.bkColor; }
    int setBkMode(int mode); // TRANSPARENT or OPAQUE; returns previous
    int bkMode() const { return state_.bkMode; }
    unsigned setTextAlign(unsigned align); // returns previous
    unsigned textAlign() const { return state_.textAlign; }

    // --- state stack (SaveDC / RestoreDC) ---
    // Returns the new save level (1, 2, ...).
    int save();
    // level > 0: back to that saved level; level < 0: that many levels back. False when no
    // such level exists.
    bool restore(int level = -1);

    // --- clipping (the clip is in this surface's coordinates) ---
    // Copies `region` as the clip; null removes clipping. Returns the kind of the new clip.
    RegionKind selectClipRegion(const Region* region);
    RegionKind selectClipRegion(const Region& region) { return selectClipRegion(&region); }
    RegionKind excludeClipRect(const Rect& rect);
    RegionKind intersectClipRect(const Rect& rect);
    // The clip region, if one is selected.
    const std::optional<Region>& clipRegion() const { return state_.clip; }
    // The area drawing can reach: the clip within the surface's bounds.
    Region effectiveClip() const;
    Rect clipBox() const;

    // --- pixels ---
    Color setPixel(int x, int y, Color color); // returns the colour set (or black when clipped)
    Color getPixel(int x, int y) const;        // 0xFFFFFFFF (CLR_INVALID) outside the surface

    // --- shapes (outline with the pen, interior with the brush, the raster op applied) ---
    bool fillRect(const Rect& rect, const Brush& brush);
    bool frameRect(const Rect& rect, const Brush& brush);
    bool invertRect(const Rect& rect);
    bool rectangle(const Rect& rect);
    bool rectangle(int left, int top, int right, int bottom) {
        return rectangle(Rect{left, top, right, bottom});
    }
    bool ellipse(const Rect& box);
    bool ellipse(int left, int top, int right, int bottom) {
        return ellipse(Rect{left, top, right, bottom});
    }
    bool polygon(std::span<const Point> points);
    bool polyline(std::span<const Point> points);
    // The wedge of the ellipse in `box` anticlockwise from the radial through `start` to the
    // radial through `end`; the whole ellipse when both give the same direction.
    bool pie(const Rect& box, Point start, Point end);
    // The outline of that wedge's curved side only.
    bool arc(const Rect& box, Point start, Point end);
    Point moveTo(int x, int y); // returns the previous position
    Point moveTo(Point p) { return moveTo(p.x, p.y); }
    bool lineTo(int x, int y); // the end point is not drawn
    bool lineTo(Point p) { return lineTo(p.x, p.y); }
    // MoveTo(from) and LineTo(to) for each segment in order, the same pixels, with what every
    // segment shares (pen, clip, raster operation) looked at once. The current position ends
    // at the last segment's end.
    bool drawSegments(std::span<const LineSegment> segments);
    Point currentPosition() const { return state_.position; }

    // --- regions ---
    bool fillRegion(const Region& region, const Brush& brush);
    bool paintRegion(const Region& region); // with the selected brush
    bool frameRegion(const Region& region, const Brush& brush, int width, int height);
    bool invertRegion(const Region& region);

    // --- edges ---
    // Draws a 3-D edge in the classic colours of the system colour scheme. With BF_ADJUST
    // `rect` is shrunk by what was drawn.
    bool drawEdge(Rect& rect, unsigned edge, unsigned flags);
    bool drawEdge(const Rect& rect, unsigned edge, unsigned flags);
    // Inverts every other pixel of the rectangle's one-pixel frame: a second call removes it.
    bool drawFocusRect(const Rect& rect);

    // --- blits (the destination clip applies; source pixels outside the source read black) ---
    bool bitBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy,
                unsigned rop = SRCCOPY);
    // Nearest-pixel scaling of the source rectangle onto the destination rectangle; negative
    // sizes mirror.
    bool stretchBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy,
                    int sourceWidth, int sourceHeight, unsigned rop = SRCCOPY);

    // --- text (UTF-8) ---
    // DrawText: lays out `text` in `rect` by the DT_ flags and draws it in the selected font
    // and text colour (OPAQUE mode fills each line's box with the background colour). Returns
    // the height of the text drawn (0 on failure). DT_CALCRECT draws nothing and sets rect's
    // right and bottom to the text's extent (the left and top stay).
    int drawText(std::string_view text, Rect& rect, unsigned flags);
    int drawText(std::string_view text, const Rect& rect, unsigned flags);
    // TextOut at (x, y) by the text alignment; no clipping beyond the surface's clip.
    bool textOut(int x, int y, std::string_view text);
    Size getTextExtent(std::string_view text) const; // GetTextExtentPoint32 (one line)
    TextMetrics getTextMetrics() const;
    LogFont logFont() const; // of the selected font

private:
    struct State {
        Pen pen = stockPen(BLACK_PEN);
        Brush brush = stockBrush(WHITE_BRUSH);
        FontPtr font;
        int rop2 = R2_COPYPEN;
        int polyFillMode = ALTERNATE;
        Color textColor = 0;
        Color bkColor = 0x00ffffff;
        int bkMode = OPAQUE;
        unsigned textAlign = TA_LEFT | TA_TOP;
        Point position;
        std::optional<Region> clip;
        // The clip's shape, kept for the line painter: a rectangle (or none) and its box.
        bool clipIsRect = true;
        Rect clipRect = kNoClip;
    };
    static constexpr Rect kNoClip{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

    Surface(SurfaceKind kind, Bitmap* bitmap, const Rect& viewport);

    // The painter: clips `area` and fills it (colour, or the raster operation for lines and
    // shapes). Every drawing operation ends here.
    // A shape's outline pixels: `on` in the pen colour, `gaps` the styled pen's gaps (filled
    // with the background colour in OPAQUE mode).
    struct Stroke {
        Region on;
        Region gaps;
    };
    Stroke strokeOfPath(std::span<const Point> points, bool closed) const;
    void paintStroke(const Stroke& stroke);
    // Interior with the brush, then the outline with the pen, each pixel painted once.
    void paintShape(const Region& interior, const Stroke& outline);
    Rect localBounds() const;
    RegionKind clipChanged(); // after every change of state_.clip

    // The direct line painter: one segment of the selected pen, straight into the bitmap.
    struct LineClip {
        Rect box;                      // the surface bounds within the clip's box
        const Region* region;          // the clip when it is not a rectangle
        bool empty() const { return box.empty(); }
    };
    LineClip lineClip() const;
    void paintLineRun(const LineClip& clip, int y, int x0, int x1, Pixel colour, int rop);
    void paintLineColumn(const LineClip& clip, int x, int y0, int y1, Pixel colour, int rop);
    // What the one-pixel painter needs of the surface's state, taken once per call or batch.
    struct ThinLine;
    ThinLine thinLine() const;
    void drawThinSegment(Point from, Point to);
    void drawThinSegment(Point from, Point to, const ThinLine& line);
    void drawWideSegment(Point from, Point to);
    template <class Fn>
    void forEachClippedRun(int y, int x0, int x1, const Region* clip, Fn&& fn) const;
    void paintArea(const Region& area, Color color, int rop);
    void paintClippedSpans(const SpanList& spans, Color color, int rop);
    // Text: glyph runs blended in the text colour within a clip (surface_text.cpp).
    struct TextClip;
    TextClip textClip(const Rect* rect) const;
    void blendRun(const GlyphRun& run, int penX, int baseline, const TextClip& clip);
    int drawTextLine(std::string_view line, int x, int top, const TextClip& clip);
    Pixel* pixelAt(int x, int y) const; // surface coordinates, no checks

    SurfaceKind kind_;
    Bitmap* bitmap_ = nullptr;
    Rect viewport_; // in bitmap coordinates; empty = the whole bitmap
    bool hasViewport_ = false;
    State state_;
    std::vector<State> saved_;
};

// Inline: every painter takes its pixel addresses from here, many per shape.
inline Pixel* Surface::pixelAt(int x, int y) const {
    const int bx = hasViewport_ ? x + viewport_.left : x;
    const int by = hasViewport_ ? y + viewport_.top : y;
    return bitmap_->row(by) + bx;
}

} // namespace korvex::gfx
