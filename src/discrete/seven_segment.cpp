/*
 * Formats a reading as text and paints text as a row of seven-segment digits. The caller passes
 * the text to drawDigitCells, which has scanDigitCells spread it over cells and hands each cell to
 * drawSevenSegment. That function looks up the lit segments and fills one polygon for each. No
 * state is kept between calls, and the segment colour is that of the brush the caller has
 * selected.
 */
#include "discrete/seven_segment.h"

#include "core/gfx/region.h"
#include "core/gfx/surface.h"

#include <array>
#include <cstdio>

namespace korvex::discrete {

using gfx::Point;

// The first snprintf only measures, and the second writes into a buffer with room for the
// terminator, which the resize then drops. 1.5 with precision 2 measures 4, uses 5 bytes and
// returns "1.50". A failed measurement gives an empty string.
std::string formatReading(float value, int precision) {
    const double v = value;
    const int length = std::snprintf(nullptr, 0, "%.*f", precision, v);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", precision, v);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// With resolution 3, "-1.25" gives a first cell of 1 with minus and point, then 2, 5 and a blank.
// "23.4" leaves the first cell blank, then gives 2, 3 with a point, and 4.
std::vector<DigitCell> scanDigitCells(std::string_view text, int resolution) {
    std::size_t pos = 0;
    // Past the end this yields a null character, which matches none of the tests, so short or
    // empty text needs no separate check.
    auto peek = [&]() { return pos < text.size() ? text[pos] : '\0'; };
    DigitCell first;
    if (peek() == '-') {
        first.flags = kSegmentMinus;
        ++pos;
    }
    if (peek() == '1') first.character = '1';
    if (peek() == '1' || peek() == '0') {
        ++pos;
        if (peek() == '.') {
            ++pos;
            first.flags |= kSegmentPoint;
        }
    }
    std::vector<DigitCell> cells{first};
    for (int i = 0; i < resolution; ++i) {
        DigitCell next;
        if (pos < text.size()) next.character = text[pos++];
        // The last cell leaves a following point unread, so no point is drawn at the right end of
        // the display.
        if (peek() == '.' && i < resolution - 1) {
            ++pos;
            next.flags = kSegmentPoint;
        }
        cells.push_back(next);
    }
    return cells;
}

namespace {

// Segments 1 top, 2 upper right, 3 lower right, 4 bottom, 5 lower left, 6 upper left,
// 7 middle, as bits 1 << n.
unsigned litSegments(char c) {
    // Bit 0 is unused because segments count from 1: segments 2 and 3 give 4 + 8 = 12.
    auto bits = [](std::initializer_list<int> segments) {
        unsigned m = 0;
        for (int s : segments) m |= 1u << s;
        return m;
    };
    switch (c) {
    case '0': return bits({1, 2, 3, 4, 5, 6});
    case '1': return bits({2, 3});
    case '2': return bits({1, 2, 7, 5, 4});
    case '3': return bits({1, 2, 7, 3, 4});
    case '4': return bits({6, 7, 2, 3});
    case '5': return bits({1, 6, 7, 3, 4});
    case '6': return bits({1, 6, 7, 3, 4, 5});
    case '7': return bits({1, 2, 3});
    case '8': return bits({1, 2, 3, 4, 5, 6, 7});
    case '9': return bits({1, 2, 7, 3, 4, 6});
    default: return 0;
    }
}

void paintPolygon(gfx::Surface& surface, std::span<const Point> points) {
    surface.paintRegion(gfx::Region::polygon(points, gfx::WINDING));
}

// The middle bar from x0 to x1 (its pointed ends reach hh beyond them).
void paintBar(gfx::Surface& surface, int x0, int x1, int my, int hh) {
    const std::array<Point, 6> bar{Point{x0, my - hh}, Point{x1, my - hh}, Point{x1 + hh, my},
                                   Point{x1, my + hh}, Point{x0, my + hh}, Point{x0 - hh, my}};
    paintPolygon(surface, bar);
}

} // namespace

void drawSevenSegment(gfx::Surface& surface, const gfx::Rect& segmentRect, DigitCell cell) {
    const int L = segmentRect.left;
    const int T = segmentRect.top;
    const int R0 = segmentRect.right;
    const int B = segmentRect.bottom;
    // Segment thickness is a sixteenth of the height, with 4 as the minimum: a height of 79 gives
    // 4 and 80 gives 5.
    int t = (B - T) / 16;
    if (t < 5) t = 4;
    const int R = R0 - t; // room for the point
    const int my = (T + B) / 2;
    const int hh = t / 2;

    const unsigned lit = litSegments(cell.character);
    auto on = [lit](int segment) { return (lit & (1u << segment)) != 0; };
    using Quad = std::array<Point, 4>;
    // The outer edge stops 1 pixel short of each corner and the ends slope inwards by the
    // thickness, so neighbouring segments meet with a thin gap instead of overlapping.
    if (on(1)) paintPolygon(surface, Quad{{{L + 1, T}, {R - 1, T}, {R - 1 - t, T + t}, {L + 1 + t, T + t}}});
    if (on(2)) paintPolygon(surface, Quad{{{R, T + 1}, {R, my - 1}, {R - t, my - 1 - t}, {R - t, T + 1 + t}}});
    if (on(3)) paintPolygon(surface, Quad{{{R, my + 1}, {R, B - 1}, {R - t, B - 1 - t}, {R - t, my + 1 + t}}});
    if (on(4)) paintPolygon(surface, Quad{{{R - 1, B}, {L + 1, B}, {L + 1 + t, B - t}, {R - 1 - t, B - t}}});
    if (on(5)) paintPolygon(surface, Quad{{{L, B - 1}, {L, my + 1}, {L + t, my + 1 + t}, {L + t, B - 1 - t}}});
    if (on(6)) paintPolygon(surface, Quad{{{L, my - 1}, {L, T + 1}, {L + t, T + 1 + t}, {L + t, my - 1 - t}}});
    if (on(7)) paintBar(surface, L + t, R - t, my, hh);
    // The minus bar ends one thickness earlier than the middle segment, leaving room for a 1 in
    // the same cell. With t = 4 its tip reaches R - 6, while the 1 starts at R - 4.
    if (cell.flags & kSegmentMinus) paintBar(surface, L + t, R - 2 * t, my, hh);
    if (cell.flags & kSegmentPoint) surface.rectangle(R0, B - t, R0 + t, B);
}

void drawDigitCells(gfx::Surface& surface, const gfx::Rect& area, std::string_view text,
                    int resolution) {
    // The resolution must not be negative, as -1 would divide by zero. Pixels left over by the
    // division stay unused at the right: width 103 with resolution 3 gives four cells of 25 and 3
    // spare pixels.
    const int w = area.width() / (resolution + 1);
    const std::vector<DigitCell> cells = scanDigitCells(text, resolution);
    for (int i = 0; i <= resolution; ++i) {
        const gfx::Rect cell{area.left + i * w, area.top, area.left + (i + 1) * w, area.bottom};
        drawSevenSegment(surface, cell.inflate(-4, -2), cells[static_cast<std::size_t>(i)]);
    }
}

} // namespace korvex::discrete
